#!/usr/bin/env bash
# Builds and runs the pages' memory benchmark in a private session (display, D-Bus, keyring), pinned.
# usage: bench/text_memory/run_pages.sh [--rounds N]      CORES=6,7 by default
exec bash "$(dirname "$0")/../run_pinned.sh" bench_text_memory_pages "$@"

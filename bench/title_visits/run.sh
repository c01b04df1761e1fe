#!/usr/bin/env bash
# Builds and runs the title page benchmark in a private session (display, D-Bus, keyring), pinned.
# usage: bench/title_visits/run.sh [--trips N] [--bare-runs N]      CORES=6,7 by default
exec bash "$(dirname "$0")/../run_pinned.sh" bench_title_visits "$@"

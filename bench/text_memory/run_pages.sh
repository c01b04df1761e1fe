#!/usr/bin/env bash
# Builds and runs the pages' memory benchmark in a private session (display, D-Bus, keyring), pinned.
# usage: bench/text_memory/run_pages.sh [--rounds N]      CORES=6,7 by default
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build}
BUILD_DIR=$build JOBS=${JOBS:-3} bash scripts/build.sh bench_text_memory_pages >/dev/null
cores=${CORES:-6,7}
echo "cores $cores; $(nproc) cores in all; load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
exec bash scripts/with-session.sh taskset -c "$cores" "$build/bin/bench_text_memory_pages" "$@"

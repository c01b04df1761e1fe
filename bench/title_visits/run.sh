#!/usr/bin/env bash
# Builds and runs the title page benchmark in a private session (display, D-Bus, keyring), pinned.
# usage: bench/title_visits/run.sh [--trips N] [--bare-runs N]      CORES=6,7 by default
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build}
BUILD_DIR=$build JOBS=${JOBS:-3} bash scripts/build.sh bench_title_visits >/dev/null
cores=${CORES:-6,7}
echo "cores $cores; $(nproc) cores in all; load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
exec bash scripts/with-session.sh taskset -c "$cores" "$build/bin/bench_title_visits" "$@"

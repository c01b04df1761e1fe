#!/usr/bin/env bash
# Builds one benchmark program and runs it in a private session (display, D-Bus, keyring), pinned to
# CORES (6,7 by default), printing the core layout and the machine's load first.
# usage: bench/run_pinned.sh <program> [program arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
program=$1
shift
build=${BUILD_DIR:-build}
BUILD_DIR=$build JOBS=${JOBS:-3} bash scripts/build.sh "$program" >/dev/null
cores=${CORES:-6,7}
echo "cores $cores; $(nproc) cores in all; load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
exec bash scripts/with-session.sh taskset -c "$cores" "$build/bin/$program" "$@"

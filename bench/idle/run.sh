#!/usr/bin/env bash
# Builds and runs the idle benchmark in a private session (display, D-Bus, keyring).
# usage: bench/idle/run.sh [--runs N] [--seconds S] [--hidden-seconds S] [--cores LIST]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build}
BUILD_DIR=$build JOBS=${JOBS:-3} bash scripts/build.sh zelmora bench_idle_bare bench_idle_iconify zelmora_swap_probe >/dev/null
exec bash scripts/with-session.sh /usr/bin/python3 bench/idle/run.py \
  --app "$build/bin/zelmora" --bare "$build/bin/bench_idle_bare" --iconify "$build/bin/bench_idle_iconify" \
  --probe "$build/bin/libzelmora_swap_probe.so" "$@"

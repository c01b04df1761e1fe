#!/usr/bin/env bash
# Builds and runs the start-up benchmark in a private session (display, D-Bus, keyring).
# usage: bench/startup/run.sh [--runs N]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build}
BUILD_DIR=$build bash scripts/build.sh zelmora bench_startup_bare >/dev/null
exec bash scripts/with-session.sh /usr/bin/python3 bench/startup/run.py \
  --app "$build/bin/zelmora" --bare "$build/bin/bench_startup_bare" "$@"

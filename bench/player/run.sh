#!/usr/bin/env bash
# Builds and runs the player benchmark under an X server with GLX (Xvfb unless DISPLAY is set).
# Needs the `mpv` command-line player (scripts/setup.sh installs it).
# usage: bench/player/run.sh [--runs N] [--cpu-seconds S] [--cpu-only | --first-frame-only]
# BENCH_THREADS=1 also prints the CPU time of each thread of both players.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build}
BUILD_DIR=$build bash scripts/build.sh >/dev/null
command -v mpv >/dev/null || { echo "mpv (the command-line player) is not installed" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24 +extension GLX" "$build/bin/bench_player" "$@"
fi
exec "$build/bin/bench_player" "$@"

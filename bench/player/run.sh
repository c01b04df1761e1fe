#!/usr/bin/env bash
# Player benchmark: the application's video item against the mpv command (Debian package mpv,
# which scripts/setup.sh installs), like for like, measured at the swap (see run.py's header).
# Builds its two targets, then runs run.py under an X server with GLX (Xvfb unless DISPLAY is set).
# Everything (X server, HTTP server, both players) runs pinned to CORES (6,7 by default).
# usage: bench/player/run.sh [--runs N] [--cpu-seconds S] [--only load,start,cpu] [--threads]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD_DIR:-build}
BUILD_DIR=$build JOBS=${JOBS:-2} bash scripts/build.sh bench_player_host zelmora_swap_probe >/dev/null
cores=${CORES:-6,7}
echo "cores $cores; $(nproc) cores in all; load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
if [ -z "${DISPLAY:-}" ]; then
  exec taskset -c "$cores" xvfb-run -a -s "-screen 0 1280x800x24 +extension GLX" /usr/bin/python3 bench/player/run.py --build "$build" "$@"
fi
exec taskset -c "$cores" /usr/bin/python3 bench/player/run.py --build "$build" "$@"

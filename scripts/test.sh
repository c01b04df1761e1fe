#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
build=${BUILD_DIR:-build}
bash scripts/with-session.sh ctest --test-dir "$build" --output-on-failure --parallel "${JOBS:-$(nproc)}" "$@"

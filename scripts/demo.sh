#!/usr/bin/env bash
# Installs what is missing, builds the program (the host, which brings the application library with it),
# starts the local fake service and runs the application against it. Needs a graphical session.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh zelmora
build=${BUILD_DIR:-build}
exec /usr/bin/python3 tests/fake_service/demo.py --app "$build/bin/zelmora" "$@"

#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR): every target, or only the targets named.
# ZELMORA_WERROR=1 (set by CI) makes every compiler warning an error.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
werror=()
if [ "${ZELMORA_WERROR:-}" = 1 ]; then werror=(-DZELMORA_WERROR=ON); fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${werror[@]}"
elif [ ${#werror[@]} -gt 0 ]; then
  cmake -S . -B "$build" "${werror[@]}" >/dev/null
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" "${targets[@]}"

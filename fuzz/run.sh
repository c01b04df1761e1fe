#!/usr/bin/env bash
# Builds the record-reader fuzz target with clang and runs it.
#   fuzz/run.sh [seconds]   (default 300)
# New inputs go to fuzz/corpus-run/ (not committed); crashes to build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
build=${FUZZ_BUILD_DIR:-build-fuzz}
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --parallel "${JOBS:-3}"
mkdir -p fuzz/corpus-run "$build/artifacts"
"$build/fuzz_records" -max_total_time="$seconds" -dict=fuzz/records.dict -max_len=16384 \
  -artifact_prefix="$build/artifacts/" -print_final_stats=1 fuzz/corpus-run fuzz/corpus

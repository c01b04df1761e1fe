#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs one of them.
#   fuzz/run.sh [seconds] [records|network]   (default 300 s, records)
# New inputs go to fuzz/corpus-run/ or fuzz/corpus-network-run/ (not committed); crashes to
# build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
target=${2:-records}
build=${FUZZ_BUILD_DIR:-build-fuzz}
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --parallel "${JOBS:-3}"
mkdir -p "$build/artifacts"
case "$target" in
  records)
    mkdir -p fuzz/corpus-run
    "$build/fuzz_records" -max_total_time="$seconds" -dict=fuzz/records.dict -max_len=16384 \
      -artifact_prefix="$build/artifacts/" -print_final_stats=1 fuzz/corpus-run fuzz/corpus
    ;;
  network)
    mkdir -p fuzz/corpus-network-run
    "$build/fuzz_network" -max_total_time="$seconds" -dict=fuzz/network.dict -max_len=65536 \
      -artifact_prefix="$build/artifacts/" -print_final_stats=1 fuzz/corpus-network-run fuzz/corpus-network
    ;;
  *)
    echo "unknown target: $target (records or network)" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# Builds the project with AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer into
# build-sanitize/ and runs the whole test suite under them; any report fails its test.
#   bash scripts/sanitize.sh [ctest arguments, e.g. -R utils.]
# Only findings in libraries outside the project are suppressed: scripts/sanitize/*.supp say which
# and why.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${SANITIZE_BUILD_DIR:-build-sanitize}
flags="-fsanitize=address,undefined -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMORA_BUILD_BENCH=OFF \
  -DZELMORA_TEST_TIMEOUT=1500 \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$build" --parallel "${JOBS:-3}"

export ASAN_OPTIONS="suppressions=$root/scripts/sanitize/asan.supp:detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize/lsan.supp:print_suppressions=0"
# QTest would attach a debugger to every aborted test to print its stack; the sanitizers print theirs.
export QTEST_DISABLE_STACK_DUMP=1
export UBSAN_OPTIONS="suppressions=$root/scripts/sanitize/ubsan.supp:print_stacktrace=1:halt_on_error=1"
bash scripts/with-session.sh ctest --test-dir "$build" --output-on-failure --parallel "${JOBS:-3}" "$@"

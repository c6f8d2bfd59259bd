#!/usr/bin/env bash
# Builds everything with gcc, AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and
# runs the whole test suite through CTest. Every sanitizer finding fails its test.
# Usage: scripts/sanitize.sh [CTEST ARGS...]   (e.g. -R Epub)
set -euo pipefail
cd "$(dirname "$0")/.."
B="${BUILD_DIR:-build-asan}"
JOBS="${JOBS:-3}"

# CXX picks gcc when the folder is configured first.
CXX=g++ cmake -S . -B "$B" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUNOKA_SANITIZE=ON -DLUNOKA_BUILD_BENCH=OFF >/dev/null
cmake --build "$B" --parallel "$JOBS"

# Books small enough to be read on the calling thread are parsed on the main thread, which
# must have the stack of every parsing thread: kParseStackBytes, 64 MiB in a sanitizer build.
PARSE_STACK_KIB=65536
if [ "$(ulimit -s)" != unlimited ] && [ "$(ulimit -s)" -lt "$PARSE_STACK_KIB" ]; then
  ulimit -s "$PARSE_STACK_KIB"
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:strict_init_order=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$B" --output-on-failure --parallel "$JOBS" --timeout 900 "$@"

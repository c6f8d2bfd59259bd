#!/usr/bin/env bash
# Runs the whole suite through CTest three times while every core is kept busy by other work
# (stress-ng, twice as many CPU workers as cores), as on a loaded CI machine: a test that holds
# only on an idle machine fails here. Prints each round's result and time and exits non-zero
# when any round failed; the load stops when the script ends, however it ends.
# Usage: scripts/busy_tests.sh [BUILD_DIR]   (relative to the checkout, or absolute; default
# build). A folder that is not configured yet is configured and built first as scripts/test.sh
# does. ROUNDS (3) and JOBS (CTest's parallel tests, the number of cores) may be set; a test
# may take 900 s (test.sh: 300).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
ROUNDS="${ROUNDS:-3}"
JOBS="${JOBS:-$(nproc)}"
if ! command -v stress-ng >/dev/null; then
  echo "busy_tests: stress-ng is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi

if [ ! -f "$BUILD_DIR/CTestTestfile.cmake" ]; then
  # shellcheck source=scripts/ccache_env.sh
  source scripts/ccache_env.sh
  GEN=()
  command -v ninja >/dev/null && GEN=(-G Ninja)
  cmake -S . -B "$BUILD_DIR" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUNOKA_DEBUG_INFO=lines -DLUNOKA_BENCH_IN_ALL=OFF -DLUNOKA_WERROR=ON
  cmake --build "$BUILD_DIR" --parallel "$JOBS"
fi

LOAD_PID=""
CTEST_PID=""
# Stops what this script started: a round under way (CTest and its test programs) and the load.
stop_all() {
  if [ -n "$CTEST_PID" ]; then
    for child in $(pgrep -P "$CTEST_PID" || true); do kill -TERM "$child" 2>/dev/null || true; done
    kill -TERM "$CTEST_PID" 2>/dev/null || true
    wait "$CTEST_PID" 2>/dev/null || true
    CTEST_PID=""
  fi
  if [ -n "$LOAD_PID" ]; then
    kill -TERM "$LOAD_PID" 2>/dev/null || true
    wait "$LOAD_PID" 2>/dev/null || true
    LOAD_PID=""
  fi
}
trap stop_all EXIT
trap 'exit 130' INT TERM
stress-ng --cpu "$((2 * $(nproc)))" --quiet &
LOAD_PID=$!

export QT_QPA_PLATFORM=offscreen
failed=0
for round in $(seq 1 "$ROUNDS"); do
  log="$BUILD_DIR/busy_round_$round.log"
  start=$(date +%s)
  # In the background, so that a signal to this script is heard during a round. The load
  # triples what a test takes, so its time-out is three times test.sh's.
  ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$JOBS" --timeout 900 \
    >"$log" 2>&1 &
  CTEST_PID=$!
  if wait "$CTEST_PID"; then
    result=passed
  else
    result=FAILED
    failed=1
  fi
  CTEST_PID=""
  summary=$(grep -E 'tests passed, [0-9]+ tests failed' "$log" || echo "no summary")
  echo "busy_tests: round $round of $ROUNDS $result in $(($(date +%s) - start)) s: $summary"
  if [ "$result" = FAILED ]; then
    sed -n '/The following tests FAILED:/,$p' "$log"
    echo "busy_tests: the output is in $log"
  fi
done
exit "$failed"

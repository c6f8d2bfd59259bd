#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan, UBSan) in build-fuzz/ and runs every target for
# SECONDS seconds (default 60), three at a time. Findings land in build-fuzz/artifacts/<target>/.
# The EPUB, DOCX and zipped-FB2 targets take bundles of archive entries (fuzz/fuzz_archive.h).
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (targets: txt fb2 fb2zip epub docx html rtf pdf detect svg)
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${1:-60}"
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(txt fb2 fb2zip epub docx html rtf pdf detect svg)
B=build-fuzz
JOBS="${FUZZ_JOBS:-3}"

cmake -S . -B "$B" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DLUNOKA_FUZZ=ON \
  -DLUNOKA_BUILD_TESTS=OFF -DLUNOKA_BUILD_BENCH=OFF -DLUNOKA_BUILD_TOOLS=OFF >/dev/null
cmake --build "$B" --parallel "$JOBS"

# The targets parse on the main thread: give it the parse stack of a sanitizer build
# (kParseStackBytes, 64 MiB).
PARSE_STACK_KIB=65536
if [ "$(ulimit -s)" != unlimited ] && [ "$(ulimit -s)" -lt "$PARSE_STACK_KIB" ]; then
  ulimit -s "$PARSE_STACK_KIB"
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
"$B/fuzz/make_fuzz_seeds" "$B/seeds"
# Small real files of the corpus make good seeds too.
CORPUS=../shared/corpus
if [ -d "$CORPUS" ]; then
  find "$CORPUS" -name '*.rtf' -size -64k -exec cp -n {} "$B/seeds/rtf/" \;
  find "$CORPUS" -name '*.html' -size -64k -exec cp -n {} "$B/seeds/html/" \;
fi

run_one() {
  local t="$1"
  mkdir -p "$B/corpus/$t" "$B/artifacts/$t" "$B/seeds/$t"
  "$B/fuzz/fuzz_$t" -max_total_time="$SECONDS_PER_TARGET" -max_len=65536 -timeout=20 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$B/artifacts/$t/" \
    "$B/corpus/$t" "$B/seeds/$t" >"$B/fuzz_$t.log" 2>&1 || true
  local execs
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$B/fuzz_$t.log" | grep -o '[0-9]*$' || echo "?")
  local found
  found=$(find "$B/artifacts/$t" -type f | wc -l)
  echo "fuzz_$t: ${execs} executions, ${found} artifact(s) in $B/artifacts/$t/ (log $B/fuzz_$t.log)"
}

running=0
for t in "${TARGETS[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

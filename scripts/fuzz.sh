#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan, UBSan) in build-fuzz/ and runs every target for
# SECONDS seconds (default 60), three at a time. Findings land in build-fuzz/artifacts/<target>/.
# The EPUB, DOCX and zipped-FB2 targets take bundles of archive entries (fuzz/fuzz_archive.h).
# The run fails (exit code 1) when a target crashed, timed out, ran out of memory or left a
# finding of this run; findings of earlier runs are not counted.
# The other targets take one input each from outside: the shelf copy (shelf), the reader
# settings (settings), reading positions (position), the saved window placement (placement),
# names made from metadata (names), the import's check beside the reader (check), book
# pictures (picture) and the PDF outline and page tree checks (outline).
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#   (targets: txt fb2 fb2zip epub docx html rtf pdf detect svg shelf settings position
#    placement names check picture outline)
#        scripts/fuzz.sh --build-only            (builds the targets and runs nothing: CI)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_ONLY=""
if [ "${1:-}" = "--build-only" ]; then
  BUILD_ONLY=1
  shift
fi
SECONDS_PER_TARGET="${1:-60}"
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(txt fb2 fb2zip epub docx html rtf pdf detect svg shelf settings
  position placement names check picture outline)
B=build-fuzz
JOBS="${FUZZ_JOBS:-3}"
CXX_FUZZ="${FUZZ_CXX:-clang++}"
command -v "$CXX_FUZZ" >/dev/null || { echo "fuzz: $CXX_FUZZ is missing (package clang)" >&2; exit 1; }

cmake -S . -B "$B" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUNOKA_DEBUG_INFO=lines \
  -DCMAKE_CXX_COMPILER="$CXX_FUZZ" -DLUNOKA_FUZZ=ON \
  -DLUNOKA_BUILD_TESTS=OFF -DLUNOKA_BUILD_BENCH=OFF -DLUNOKA_BUILD_TOOLS=OFF >/dev/null
# The targets and what they link, nothing else of the program.
cmake --build "$B" --parallel "$JOBS" --target fuzz_targets
if [ -n "$BUILD_ONLY" ]; then
  echo "fuzz: the targets are built in $B/fuzz/ (not run)"
  exit 0
fi

# The targets parse on the main thread: give it the parse stack of a sanitizer build
# (kParseStackBytes, 64 MiB).
PARSE_STACK_KIB=65536
if [ "$(ulimit -s)" != unlimited ] && [ "$(ulimit -s)" -lt "$PARSE_STACK_KIB" ]; then
  ulimit -s "$PARSE_STACK_KIB"
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# The outline target opens files with QtPdf, whose own leaks scripts/lsan.supp names.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}"
export QT_QPA_PLATFORM=offscreen
"$B/fuzz/make_fuzz_seeds" "$B/seeds"
# Small real files of the corpus make good seeds too.
CORPUS=../shared/corpus
if [ -d "$CORPUS" ]; then
  find "$CORPUS" -name '*.rtf' -size -64k -exec cp -n {} "$B/seeds/rtf/" \;
  find "$CORPUS" -name '*.html' -size -64k -exec cp -n {} "$B/seeds/html/" \;
fi

# Each target's outcome lands in $RESULTS/<target>: its exit code and its new findings.
RESULTS="$B/results"
rm -rf "$RESULTS"
mkdir -p "$RESULTS"
# Findings of this run are the files newer than this mark.
MARK="$RESULTS/started"
touch "$MARK"

run_one() {
  local t="$1"
  mkdir -p "$B/corpus/$t" "$B/artifacts/$t" "$B/seeds/$t"
  local code=0
  # Qt keeps the main thread's font engines (FreeType, HarfBuzz), which the SVG pictures' text
  # loads, until the thread ends, after the leak check at exit; each input's leaks are still
  # found.
  local lsan="$LSAN_OPTIONS"
  [ "$t" = picture ] && lsan="$lsan:leak_check_at_exit=0"
  LSAN_OPTIONS="$lsan" "$B/fuzz/fuzz_$t" -max_total_time="$SECONDS_PER_TARGET" -max_len=65536 -timeout=20 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$B/artifacts/$t/" \
    "$B/corpus/$t" "$B/seeds/$t" >"$B/fuzz_$t.log" 2>&1 || code=$?
  local execs
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$B/fuzz_$t.log" | grep -o '[0-9]*$' || echo "?")
  local found
  found=$(find "$B/artifacts/$t" -type f -newer "$MARK" | wc -l)
  echo "$code $found" >"$RESULTS/$t"
  echo "fuzz_$t: ${execs} executions, exit code $code, ${found} new finding(s) in $B/artifacts/$t/ (log $B/fuzz_$t.log)"
}

running=0
for t in "${TARGETS[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    # The outcome is in the results folder; `wait -n` only makes room for the next one.
    wait -n || true
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || true
  running=$((running - 1))
done

failed=()
for t in "${TARGETS[@]}"; do
  if [ ! -f "$RESULTS/$t" ]; then
    failed+=("fuzz_$t (no outcome)")
    continue
  fi
  read -r code found <"$RESULTS/$t"
  if [ "$code" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed+=("fuzz_$t (exit code $code, $found new finding(s))")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: every target ran without a finding"

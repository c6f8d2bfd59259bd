#!/usr/bin/env bash
# The Windows PDF engine (MuPDF) and SVG pictures, checked under wine before and beside the
# whole program: scripts/windows_pdf_check/ cross-built against the Qt prefix of
# scripts/windows_deps.sh and the MuPDF prefix of scripts/windows_pdf_deps.sh (built first when
# absent, about 10 CPU-minutes), then run in a wine prefix of its own under Xvfb: a PDF under a
# Cyrillic and Chinese name, page sizes, a page by day and in night colours, the outline and a
# cyclic one refused, damaged and page-less files, the cover, SVG pictures within their bounds
# and reading no file they name. Then the first page of a 300-page PDF (War and Peace through
# the Linux build's tools/text_pdf) timed there, beside `mutool draw` of that page on Linux.
# With the program's Windows build (APP_DIR) the checks' program is that build's
# tools/windows_pdf_check.exe (made from the program's objects and engine); without it the
# checks build on their own. With the tools' folder of scripts/windows_folder.sh (TOOLS_DIR),
# its page_dump.exe renders that page too. Qt's warnings fail the checks, but for those that
# wine alone causes (scripts/windows_qt_messages.sh).
# Usage: scripts/windows_pdf_checks.sh [OUT_DIR]   (default build-win/pdf-check)
# WINE (default /usr/lib/wine/wine64), LINUX_BUILD (default build), APP_DIR (default
# build-win/app), TOOLS_DIR (default build-win/LunokaTools), JOBS (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${1:-build-win/pdf-check}"
WINE="${WINE:-/usr/lib/wine/wine64}"
LINUX_BUILD="${LINUX_BUILD:-build}"
APP_DIR="${APP_DIR:-build-win/app}"
TOOLS_DIR="${TOOLS_DIR:-build-win/LunokaTools}"
JOBS="${JOBS:-3}"
CORPUS="$PWD/../shared/corpus/war-and-peace/war-and-peace.pandoc.txt"

say() { echo "windows_pdf_checks: $*"; }
fail() {
  echo "windows_pdf_checks: FAILED: $*" >&2
  exit 1
}

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  say "SKIPPED, no mingw-w64 cross compiler (g++-mingw-w64-x86-64-posix)"
  exit 0
fi
QT_PREFIX=$(bash scripts/windows_deps.sh --path)
if [ ! -f "$QT_PREFIX/.complete" ]; then
  say "SKIPPED: the Qt prefix is not built ($QT_PREFIX; scripts/windows_deps.sh builds it)"
  exit 0
fi
PDF_PREFIX=$(bash scripts/windows_pdf_deps.sh --path)
if [ ! -f "$PDF_PREFIX/.complete" ]; then
  say "building MuPDF and its libraries for Windows into $PDF_PREFIX"
  JOBS="$JOBS" bash scripts/windows_pdf_deps.sh >/dev/null
fi

mkdir -p "$OUT"
if [ -f "$APP_DIR/tools/windows_pdf_check.exe" ]; then
  EXE="$PWD/$APP_DIR/tools/windows_pdf_check.exe"
  say "the program's build has the checks ($(du -k "$EXE" | cut -f1) KB)"
else
  # shellcheck source=scripts/ccache_env.sh
  source scripts/ccache_env.sh
  GEN=()
  command -v ninja >/dev/null && GEN=(-G Ninja)
  cmake -S scripts/windows_pdf_check -B "$OUT/build" "${GEN[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/scripts/windows_toolchain.cmake" -DLUNOKA_WINDOWS_PREFIX="$QT_PREFIX" \
    -DLUNOKA_WINDOWS_PDF_PREFIX="$PDF_PREFIX" >/dev/null
  cmake --build "$OUT/build" --parallel "$JOBS" >/dev/null
  EXE="$PWD/$OUT/build/windows_pdf_check.exe"
  say "built $(du -k "$EXE" | cut -f1) KB"
fi

if [ ! -x "$WINE" ] || ! command -v xvfb-run >/dev/null; then
  say "SKIPPED running under wine: no wine64 or xvfb-run (packages wine64, xvfb)"
  exit 0
fi

# The 300-page PDF, made by the Linux build's tool from the corpus.
BOOK=""
if [ -x "$LINUX_BUILD/tools/text_pdf" ] && [ -f "$CORPUS" ]; then
  BOOK="$PWD/$OUT/book300.pdf"
  QT_QPA_PLATFORM=offscreen "$LINUX_BUILD/tools/text_pdf" "$CORPUS" "$BOOK" --chars 420000 \
    2>/dev/null || fail "text_pdf could not write $BOOK"
else
  say "SKIPPED the timing: no $LINUX_BUILD/tools/text_pdf or no corpus ($CORPUS)"
fi

TMP=$(mktemp -d)
cleanup() {
  WINEPREFIX="$TMP/wine" /usr/lib/wine/wineserver -k 2>/dev/null || true
  WINEPREFIX="$TMP/wine" timeout 60 /usr/lib/wine/wineserver -w 2>/dev/null || true
  rm -rf "$TMP"
}
trap cleanup EXIT
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
mkdir -p "$TMP/home"
export WINEPREFIX="$TMP/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" HOME="$TMP/home"
export WINEPATH="Z:$QT_PREFIX/bin;Z:$runtime;Z:/usr/x86_64-w64-mingw32/lib;Z:$PWD/$APP_DIR"
# The checks draw nothing on the screen.
export WINEQT_QPA_PLATFORM=offscreen
# shellcheck source=scripts/windows_qt_messages.sh
source scripts/windows_qt_messages.sh
# Runs a Windows program under wine in Xvfb; its output without carriage returns.
wine_run() {
  # Less the line of wine's processes that outlive the X server at its end.
  timeout 600 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$WINE" "$@" 2>&1 |
    tr -d '\r' | grep -v '^X connection to .* broken'
  return "${PIPESTATUS[0]}"
}
"$WINE" wineboot --init >/dev/null 2>&1 || fail "wine could not make its prefix"

set +e
wine_run "$EXE" | tee "$TMP/checks.log"
code=${PIPESTATUS[0]}
set -e
[ "$code" -eq 0 ] && ! grep -q FAILED "$TMP/checks.log" ||
  fail "the checks failed under wine (exit code $code; the lines above say which)"
[ -z "$(qt_faults "$TMP/checks.log")" ] ||
  fail "Qt warned during the checks: $(qt_faults "$TMP/checks.log" | head -n 3)"
say "$(grep -c '^windows_pdf_check: ok' "$TMP/checks.log") checks passed under wine"

if [ -n "$BOOK" ]; then
  # Under wine first; then mutool on Linux, less a mutool that only starts.
  wine_run "$EXE" --time "Z:$BOOK" || fail "the timing failed under wine"
  if command -v mutool >/dev/null; then
    # The page's size in the check's box of 800 x 1000: 706 x 1000 (A5).
    python3 - "$BOOK" <<'PY'
import statistics, subprocess, sys, time
def run(args, n=7):
    times = []
    for _ in range(n):
        start = time.perf_counter()
        subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)
draw = run(["mutool", "draw", "-w", "706", "-h", "1000", sys.argv[1], "1"])
start = run(["mutool", "-v"])
print(f"windows_pdf_checks: mutool draw of that page on Linux: {draw:.0f} ms, "
      f"{draw - start:.0f} ms less its bare start")
PY
  fi
  if [ -f "$TOOLS_DIR/page_dump.exe" ]; then
    png="$PWD/$OUT/page0.png"
    # The tools' folder holds the DLLs they load.
    WINEPATH="" wine_run "$TOOLS_DIR/page_dump.exe" "Z:$BOOK" --size 800x1000 --page 0 \
      --out "Z:$png" | tee "$TMP/page_dump.log" || fail "page_dump.exe could not render a PDF page"
    [ -z "$(qt_faults "$TMP/page_dump.log")" ] ||
      fail "page_dump.exe warned: $(qt_faults "$TMP/page_dump.log" | head -n 3)"
    [ -s "$png" ] || fail "page_dump.exe wrote no PNG"
    say "page_dump.exe rendered the PDF's first page ($(du -k "$png" | cut -f1) KB)"
  fi
fi

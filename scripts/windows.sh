#!/usr/bin/env bash
# The reader for Windows, cross-built with mingw-w64 into build-win/ and checked under wine:
#   build-win/host          the host program (runner/): lunoka_reader.exe and the host's tests
#   build-win/app           the program library (src/ for Windows, data/app.so), the tools
#                           book_dump.exe and page_dump.exe and the test programs of tests/,
#                           against the libraries' prefix of scripts/windows_deps.sh
#   build-win/LunokaReader  the folder to ship (scripts/windows_folder.sh) with its licences,
#                           and its .zip
#   build-win/LunokaReader-source.tar.xz
#                           the source of that folder: the project's at the commit built (git
#                           archive) and the Debian source packages of its libraries, as fetched
#                           and checked
#   build-win/LunokaTools   the developer tools, not the user's, in a folder of their own
#   build-win/wine/         what the checks under wine left: logs and screenshots
# Under wine (a temporary prefix and home of its own, Xvfb): the host's tests; book_dump.exe
# reads the War and Peace EPUB, FB2 and zipped FB2 to the very text the Linux build's book_dump
# prints (BUILD_DIR, default build); page_dump.exe lays out every page of the EPUB; then the
# program, driven like a person (scripts/windows_e2e.sh): its empty shelf, a book added through
# the file dialog, opened, pages turned, the window closed, and the next start on that page;
# then its window's own placement and a second start without a window manager
# (scripts/windows_placement.sh). Last the test suites of tests/, built for Windows, through
# CTest with wine as its emulator (cmake/windows_tests.cmake names the suites left out there and
# why).
# Without the libraries' prefix it is built first (Qt's about 3,000 CPU-seconds, once per
# machine) on a machine of 4 cores or more; on fewer the reader's part is skipped with a line
# that says so.
# Without the cross compiler, wine or the corpus, the parts that need them are skipped likewise.
# Usage: scripts/windows.sh   (JOBS=N for the build's parallelism, default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
B=build-win
JOBS="${JOBS:-3}"
BUILD_DIR="${BUILD_DIR:-build}"
CXX_WIN=x86_64-w64-mingw32-g++-posix
WINE="${WINE:-/usr/lib/wine/wine64}"
CORPUS="$PWD/../shared/corpus/war-and-peace"
started=$(date +%s)
# shellcheck source=scripts/ccache_env.sh
source scripts/ccache_env.sh

if ! command -v "$CXX_WIN" >/dev/null || ! command -v x86_64-w64-mingw32-windres >/dev/null; then
  echo "windows: SKIPPED, no mingw-w64 cross compiler (g++-mingw-w64-x86-64-posix, binutils-mingw-w64-x86-64)"
  exit 0
fi

# A command whose wall and CPU seconds (user + system, its children's too) are added to the
# file TIMES, where GNU time is installed.
timed() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -a -o "$TIMES" -f '%e %U %S' "$@"
  else
    "$@"
  fi
}

GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
cmake -S runner -B "$B/host" "${GEN[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/runner/windows/mingw_toolchain.cmake" >/dev/null
cmake --build "$B/host" --parallel "$JOBS"

# The libraries' prefix: built here once per machine, where there are cores enough for it.
READER=1
PREFIX_DIR=$(bash scripts/windows_deps.sh --path)
if [ ! -d "$PREFIX_DIR" ]; then
  if [ "$(nproc)" -ge 4 ]; then
    echo "windows: building the libraries for Windows into $PREFIX_DIR (once per machine, about" \
      "3,000 CPU-seconds for Qt)"
    JOBS="$(nproc)" bash scripts/windows_deps.sh
  else
    echo "windows: SKIPPED the reader for Windows: its libraries are not built ($PREFIX_DIR) and this" \
      "machine has $(nproc) cores, fewer than the 4 their build needs; build them with" \
      "\`bash scripts/windows_deps.sh\` (about 3,600 CPU-seconds for Qt; on two cores 35 min)," \
      "then run this again"
    READER=""
  fi
fi

# MuPDF, the PDF and SVG library of the Windows build: its own prefix, built once per machine
# (about 15 CPU-minutes); without it the program is built without a PDF library.
PDF_OPTIONS=(-DLUNOKA_PDF=OFF)
PDF_PREFIX=""
if [ -n "$READER" ]; then
  PDF_PREFIX=$(bash scripts/windows_pdf_deps.sh --path)
  if [ ! -f "$PDF_PREFIX/.complete" ] && [ "$(nproc)" -ge 4 ]; then
    echo "windows: building MuPDF for Windows into $PDF_PREFIX (once per machine)"
    JOBS="$(nproc)" bash scripts/windows_pdf_deps.sh >/dev/null
  fi
  if [ -f "$PDF_PREFIX/.complete" ]; then
    PDF_OPTIONS=(-DLUNOKA_PDF=ON -DLUNOKA_WINDOWS_PDF_PREFIX="$PDF_PREFIX")
  else
    echo "windows: SKIPPED PDF books and SVG pictures in the Windows build: MuPDF's prefix is not" \
      "built ($PDF_PREFIX); build it with \`bash scripts/windows_pdf_deps.sh\`"
    PDF_PREFIX=""
  fi
fi

if [ -n "$READER" ]; then
  # The program library and the tools, from one set of objects (the tools link its archive).
  TIMES="$B/app-build.times"
  rm -f "$TIMES"
  PKG_CONFIG_LIBDIR="$PREFIX_DIR/lib/pkgconfig:$PREFIX_DIR/share/pkgconfig" \
    timed cmake -S . -B "$B/app" "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUNOKA_DEBUG_INFO=none \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/scripts/windows_toolchain.cmake" -DLUNOKA_WINDOWS_PREFIX="$PREFIX_DIR" \
    -DLUNOKA_BUILD_TESTS="${PDF_OPTIONS[0]#-DLUNOKA_PDF=}" -DLUNOKA_BUILD_BENCH=OFF \
    -DLUNOKA_BUILD_TOOLS=ON -DLUNOKA_WERROR=ON \
    "${PDF_OPTIONS[@]}" >/dev/null
  TARGETS=(lunoka_app_shared book_dump page_dump)
  # The PDF checks' program, from the same objects and engine, and the test programs (which
  # need the PDF engine).
  [ "${PDF_OPTIONS[0]}" = "-DLUNOKA_PDF=ON" ] && TARGETS+=(windows_pdf_check test_programs)
  timed cmake --build "$B/app" --parallel "$JOBS" --target "${TARGETS[@]}"
  timed bash scripts/windows_folder.sh "$B/host" "$B/app" "$PREFIX_DIR" "$PDF_PREFIX" \
    "$B/LunokaReader" "$B/LunokaTools"
  # The folder's source: the project's at the commit built and the libraries' source packages
  # (the folders that windows_folder.sh listed), one tarball beside the zip.
  SOURCE_TAR="$B/LunokaReader-source.tar"
  rm -f "$SOURCE_TAR" "$SOURCE_TAR.xz"
  git archive --format=tar --prefix=LunokaReader-source/program/ -o "$SOURCE_TAR" HEAD
  [ -z "$(git status --porcelain --untracked-files=no)" ] ||
    echo "windows: the checkout has changes that are not committed: the source bundle holds" \
      "the commit $(git rev-parse --short HEAD) without them"
  sed -n '/^sources:$/,$p' "$B/LunokaReader.sources" | tail -n +2 | while read -r dir; do
    tar -rf "$SOURCE_TAR" -C "$(dirname "$dir")" --exclude=.verified \
      --transform "s|^|LunokaReader-source/debian/|" "$(basename "$dir")"
  done
  xz -T2 -1 "$SOURCE_TAR"
  echo "windows: the source of the folder: $(basename "$SOURCE_TAR").xz," \
    "$(du -m "$SOURCE_TAR.xz" | cut -f1) MB"
  if [ -f "$TIMES" ]; then
    awk '{ wall += $1; cpu += $2 + $3 } END {
      printf "windows: the reader for Windows built and laid out in %d s, %d CPU-s\n", wall, cpu }' "$TIMES"
  fi
fi

if [ ! -x "$WINE" ] || ! command -v xvfb-run >/dev/null; then
  echo "windows: SKIPPED running the host's tests and the program: no wine64 or xvfb-run (packages wine64, xvfb)"
  exit 0
fi

TMP="$(mktemp -d)"
# Wine runs in "$TMP/wine": that prefix's server is stopped, and waited for until it has
# ended, before the folder goes; a server still running writes into it while it is removed.
cleanup() {
  if [ -d "$TMP/wine" ]; then
    WINEPREFIX="$TMP/wine" /usr/lib/wine/wineserver -k 2>/dev/null || true
    WINEPREFIX="$TMP/wine" timeout 60 /usr/lib/wine/wineserver -w 2>/dev/null || true
  fi
  rm -rf "$TMP"
}
trap cleanup EXIT
OUT="$PWD/$B/wine"
rm -rf "$OUT"
mkdir -p "$OUT" "$TMP/home"

cat >"$TMP/run.sh" <<'RUN'
set -uo pipefail
export WINEPREFIX="$TMP/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" HOME="$TMP/home"
# shellcheck source=scripts/windows_qt_messages.sh
source "$REPO/scripts/windows_qt_messages.sh"
fail() { echo "windows: $*" >&2; exit 1; }
# A Windows program that fails at its start may wait on a message box: every run is bounded.
win() { timeout 300 "$WINE" "$@"; }
# The prefix is made once, by its first start.
"$WINE" wineboot --init >/dev/null 2>&1 || fail "wine could not make its prefix"

win "$B/host/test_runner.exe" --gtest_brief=1 2>&1 | tr -d '\r' | tee "$OUT/host-tests.log"
code=${PIPESTATUS[0]}
[ "$code" -eq 0 ] || fail "the host's tests failed under wine (exit code $code)"
[ -n "$READER" ] || exit 0
F="$B/LunokaReader"
T="$B/LunokaTools"

# The books as the Linux build reads them, to the letter (line ends aside: wine's console
# writes CR LF).
LINUX_DUMP="$BUILD_PATH/tools/book_dump"
LINUX_PAGES="$BUILD_PATH/tools/page_dump"
if [ ! -d "$CORPUS" ]; then
  echo "windows: SKIPPED reading the books under wine: the War and Peace corpus is absent ($CORPUS)"
elif [ ! -x "$LINUX_DUMP" ] || [ ! -x "$LINUX_PAGES" ]; then
  echo "windows: SKIPPED reading the books under wine: the Linux tools to compare with are not built ($BUILD_PATH/tools)"
else
  for book in war-and-peace.se.epub war-and-peace.calibre.fb2 war-and-peace.calibre.fb2.zip; do
    QT_QPA_PLATFORM=offscreen "$LINUX_DUMP" "$CORPUS/$book" --text >"$OUT/$book.linux.txt" 2>/dev/null ||
      fail "the Linux book_dump did not read $book"
    win "$T/book_dump.exe" "$CORPUS/$book" --text 2>"$OUT/$book.windows.err" |
      sed 's/\r$//' >"$OUT/$book.windows.txt"
    code=${PIPESTATUS[0]}
    [ "$code" -eq 0 ] || fail "book_dump.exe did not read $book (exit code $code): $(tr -d '\r' <"$OUT/$book.windows.err" | tail -n 3)"
    [ -z "$(qt_faults "$OUT/$book.windows.err")" ] ||
      fail "book_dump.exe warned reading $book: $(qt_faults "$OUT/$book.windows.err" | head -n 3)"
    if ! cmp -s "$OUT/$book.linux.txt" "$OUT/$book.windows.txt"; then
      diff "$OUT/$book.linux.txt" "$OUT/$book.windows.txt" | head -n 10 >&2
      fail "book_dump.exe reads $book otherwise than the Linux build"
    fi
    echo "windows: book_dump.exe reads $book as the Linux build does ($(wc -l <"$OUT/$book.linux.txt") blocks)"
  done
  book="$CORPUS/war-and-peace.se.epub"
  QT_QPA_PLATFORM=offscreen "$LINUX_PAGES" "$book" --size 1280x800 >"$OUT/pages.linux.txt" 2>/dev/null ||
    fail "the Linux page_dump did not lay out the EPUB"
  win "$T/page_dump.exe" "$book" --size 1280x800 2>"$OUT/pages.windows.err" |
    sed 's/\r$//' >"$OUT/pages.windows.txt"
  code=${PIPESTATUS[0]}
  [ "$code" -eq 0 ] || fail "page_dump.exe did not lay out the EPUB (exit code $code): $(tr -d '\r' <"$OUT/pages.windows.err" | tail -n 3)"
  [ -z "$(qt_faults "$OUT/pages.windows.err")" ] ||
    fail "page_dump.exe warned: $(qt_faults "$OUT/pages.windows.err" | head -n 3)"
  pages=$(grep -c '^{"page"' "$OUT/pages.windows.txt" || true)
  [ "$pages" -gt 100 ] || fail "page_dump.exe laid the EPUB out in $pages pages"
  echo "windows: page_dump.exe laid out every page of the EPUB: $pages pages" \
    "(the Linux build: $(grep -c '^{"page"' "$OUT/pages.linux.txt") pages)"
fi

# The program as a person uses it.
WINE="$WINE" F="$F" OUT="$OUT" CORPUS="$CORPUS" bash "$REPO/scripts/windows_e2e.sh"
RUN


case "$BUILD_DIR" in
  /*) BUILD_PATH="$BUILD_DIR" ;;
  *) BUILD_PATH="$PWD/$BUILD_DIR" ;;
esac
export TMP WINE OUT READER CORPUS BUILD_PATH
B="$PWD/$B" REPO="$PWD" xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" bash "$TMP/run.sh"
# The window's own placement, with no window manager to place it, and a second start.
if [ -n "$READER" ]; then
  WINE="$WINE" F="$PWD/$B/LunokaReader" bash scripts/windows_placement.sh "$OUT"
fi
# The PDF engine, the PDF lanes, covers and SVG pictures of the Windows build, checked under wine
# on their own, and page_dump.exe rendering a PDF page.
if [ -n "$READER" ] && [ "${PDF_OPTIONS[0]}" = "-DLUNOKA_PDF=ON" ]; then
  WINE="$WINE" LINUX_BUILD="$BUILD_PATH" APP_DIR="$B/app" TOOLS_DIR="$B/LunokaTools" JOBS="$JOBS" \
    bash scripts/windows_pdf_checks.sh "$B/pdf-check"
fi
# The test suites under wine, in the wine prefix of the build folder (made there by the build's
# listing of the suites). Its server runs as a child of the timed command, so that its CPU time
# is counted too, and is stopped at the end.
if [ -n "$READER" ] && [ -f "$B/app/CTestTestfile.cmake" ] && [ -x "$B/app/wine_run.sh" ]; then
  TIMES="$B/app-tests.times"
  rm -f "$TIMES"
  set +e
  WINEPREFIX="${LUNOKA_WINEPREFIX:-$PWD/$B/app/wine}" timed bash -c '
    "$2" -f -p 2>/dev/null &
    server=$!
    ctest --test-dir "$0" --output-on-failure --parallel "$1" --timeout 900
    code=$?
    "$2" -k 2>/dev/null
    wait "$server"
    exit $code' "$B/app" "$JOBS" "$(dirname "$WINE")/wineserver" >"$OUT/ctest.log" 2>&1
  code=$?
  set -e
  tr -d '\r' <"$OUT/ctest.log" | grep -E -A 60 '^[0-9]+% tests passed' | sed 's/^/windows: /' || true
  if [ -f "$TIMES" ]; then
    # GNU time writes a line of its own before the figures when the command failed.
    awk '/^[0-9.]+ [0-9.]+ [0-9.]+$/ {
      printf "windows: the test suites under wine in %d s, %d CPU-s\n", $1, $2 + $3 }' "$TIMES"
  fi
  [ "$code" -eq 0 ] || { echo "windows: the test suites failed under wine ($OUT/ctest.log)" >&2; exit 1; }
else
  echo "windows: SKIPPED the test suites under wine: the program's Windows build has no PDF engine or no wine"
fi
echo "windows: done in $(($(date +%s) - started)) s"

#!/usr/bin/env bash
# The Windows host program: cross-builds it with mingw-w64 into build-win/ (lunoka_reader.exe
# with its resources, the stand-in view library data/app.so, the host's tests), checks that the
# Windows branches of the program library's Qt sources compile, runs the host's tests under
# wine and then the program itself as a smoke test (it shows its window, closes, exit code 0).
# Wine runs in a temporary prefix of its own under Xvfb. Without the cross compiler or wine
# (their packages failed to install) that part is skipped with a line that says so.
# Usage: scripts/windows.sh   (JOBS=N for the build's parallelism, default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
B=build-win
JOBS="${JOBS:-3}"
CXX_WIN=x86_64-w64-mingw32-g++-posix
WINE="${WINE:-/usr/lib/wine/wine64}"
started=$(date +%s)

if ! command -v "$CXX_WIN" >/dev/null || ! command -v x86_64-w64-mingw32-windres >/dev/null; then
  echo "windows: SKIPPED, no mingw-w64 cross compiler (g++-mingw-w64-x86-64-posix, binutils-mingw-w64-x86-64)"
  exit 0
fi

GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
cmake -S runner -B "$B" "${GEN[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/runner/windows/mingw_toolchain.cmake" >/dev/null
cmake --build "$B" --parallel "$JOBS"

# The Windows branches of Qt sources: compiled against the Linux Qt headers for syntax and
# types only, as Debian has no Qt for Windows to link them with.
QT_INC=$(pkg-config --variable=includedir Qt6Core 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
# The header-only libraries alone, not the rest of the Linux include folder.
mkdir -p "$B/linux-headers"
ln -sfn /usr/include/nlohmann "$B/linux-headers/nlohmann"
# A source that includes its class's moc output gets it from Qt's moc of its header.
MOC=$(pkg-config --variable=libexecdir Qt6Core 2>/dev/null || echo /usr/lib/qt6/libexec)/moc
mkdir -p "$B/moc"
for f in src/library/file_system.cpp src/embed/embedded_program.cpp src/embed/embed_exports.cpp \
  src/embed/embedded_view_win.cpp src/app/program_instance.cpp src/app/local_channel.cpp \
  src/library/library_lock.cpp; do
  moc_name=$(sed -n 's/^#include "\(moc_.*\)\.cpp"$/\1/p' "$f")
  if [ -n "$moc_name" ]; then
    "$MOC" -DQT_NO_KEYWORDS "${f%.cpp}.h" -o "$B/moc/$moc_name.cpp"
  fi
  "$CXX_WIN" -std=c++20 -fsyntax-only -Wall -Wextra -Wno-attributes -Wno-missing-field-initializers \
    -DUNICODE -DQT_NO_KEYWORDS -DLUNOKA_VERSION='"1.1.0"' -Isrc -I"$QT_INC" -I"$QT_INC/QtCore" \
    -I"$QT_INC/QtGui" -I"$QT_INC/QtWidgets" -I"$QT_INC/QtNetwork" -isystem /usr/include/qcoro6 \
    -isystem "$B/linux-headers" -I"$B/moc" "$f"
  echo "windows: $f compiles for Windows"
done

if [ ! -x "$WINE" ] || ! command -v xvfb-run >/dev/null; then
  echo "windows: SKIPPED running the host's tests and the program: no wine64 or xvfb-run (packages wine64, xvfb)"
  exit 0
fi

PREFIX="$(mktemp -d)"
# Wine runs in "$PREFIX/wine": that prefix's server is stopped, and waited for until it has
# ended, before the folder goes; a server still running writes into it while it is removed.
cleanup() {
  if [ -d "$PREFIX/wine" ]; then
    WINEPREFIX="$PREFIX/wine" /usr/lib/wine/wineserver -k 2>/dev/null || true
    WINEPREFIX="$PREFIX/wine" timeout 60 /usr/lib/wine/wineserver -w 2>/dev/null || true
  fi
  rm -rf "$PREFIX"
}
trap cleanup EXIT

cat >"$PREFIX/run.sh" <<'RUN'
set -uo pipefail
export WINEPREFIX="$PREFIX/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
fail() { echo "windows: $*" >&2; exit 1; }
# The prefix is made once, by its first start.
"$WINE" wineboot --init >/dev/null 2>&1 || fail "wine could not make its prefix"

"$WINE" "$B/test_runner.exe" --gtest_brief=1 2>&1 | tr -d '\r' | tee "$PREFIX/tests.log"
code=${PIPESTATUS[0]}
[ "$code" -eq 0 ] || fail "the host's tests failed under wine (exit code $code)"

# The program: it must show its window, and closes 1.5 s after that (the stand-in view's
# close, as a user's), ending with exit code 0.
LUNOKA_STANDIN_CLOSE_AFTER_MS=1500 "$WINE" "$B/lunoka_reader.exe" one "two words" \
  >"$PREFIX/program.log" 2>&1 &
pid=$!
viewable=""
for _ in $(seq 1 600); do
  if xwininfo -name "[Lunoka]Reader" 2>/dev/null | grep -q "Map State: IsViewable"; then
    viewable=1
    break
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
ended=""
for _ in $(seq 1 600); do
  kill -0 "$pid" 2>/dev/null || { ended=1; break; }
  sleep 0.1
done
[ -n "$ended" ] || { kill -KILL "$pid"; fail "the program did not end after its window closed"; }
wait "$pid"
code=$?
tr -d '\r' <"$PREFIX/program.log"
[ -n "$viewable" ] || fail "no viewable window named [Lunoka]Reader"
grep -q '^shown title="\[Lunoka\]Reader"' "$PREFIX/program.log" || fail "the view was never shown"
grep -q '^engine shut down' "$PREFIX/program.log" || fail "the engine was not shut down"
[ "$code" -eq 0 ] || fail "exit code $code after the window closed"
echo "windows: lunoka_reader.exe showed its window and ended with exit code 0"
RUN

PREFIX="$PREFIX" WINE="$WINE" B="$PWD/$B" \
  xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash "$PREFIX/run.sh"
echo "windows: done in $(( $(date +%s) - started )) s"

#!/usr/bin/env bash
# Starts the real program under Xvfb as a new user would (a fresh, empty home folder) and checks
# that it shows its window titled "[Lunoka]Reader" with the shelf within 2 s, then that it ends
# cleanly with exit code 0 on SIGTERM.
# Usage: scripts/smoke.sh [BUILD_DIR]   (default build; relative to the checkout, or absolute)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-${BUILD_DIR:-build}}"
# An absolute build folder as it stands, a relative one below the checkout.
case "$BUILD_DIR" in
  /*) PROGRAM="$BUILD_DIR/lunoka_reader" ;;
  *) PROGRAM="$PWD/$BUILD_DIR/lunoka_reader" ;;
esac
[ -x "$PROGRAM" ] || { echo "smoke: $PROGRAM is not built" >&2; exit 1; }
for tool in xvfb-run xwininfo; do
  command -v "$tool" >/dev/null || { echo "smoke: $tool is missing (scripts/setup.sh)" >&2; exit 1; }
done

HOME_DIR="$(mktemp -d)"
trap 'rm -rf "$HOME_DIR"' EXIT

# Runs inside the X server: start, look, end.
cat >"$HOME_DIR/check.sh" <<'CHECK'
set -uo pipefail
log="$HOME/program.log"
SHOWN_LIMIT_MS=2000
# Generous waits for a slow machine; the 2 s limit is what the program measures itself.
WAIT_SHOWN_S=30
WAIT_EXIT_S=30

fail() {
  echo "smoke: $*" >&2
  echo "--- program output ---" >&2
  cat "$log" >&2
  kill -KILL "$pid" 2>/dev/null
  exit 1
}

LUNOKA_REPORT_SHOWN=1 QT_QPA_PLATFORM=xcb "$PROGRAM" >"$log" 2>&1 &
pid=$!

line=""
for _ in $(seq 1 $((WAIT_SHOWN_S * 10))); do
  line="$(grep -m1 '^shown ' "$log" || true)"
  [ -n "$line" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended before showing its window"
  sleep 0.1
done
[ -n "$line" ] || fail "no window with the shelf after ${WAIT_SHOWN_S} s"
echo "smoke: $line"
case "$line" in
  *'title="[Lunoka]Reader" screen=shelf-screen view=empty '*) ;;
  *) fail "unexpected first screen: $line" ;;
esac
ms="${line##*ms=}"
[ "$ms" -le "$SHOWN_LIMIT_MS" ] || fail "the shelf took ${ms} ms to show (at most ${SHOWN_LIMIT_MS})"
# The X server sees the window mapped under its title.
xwininfo -name "[Lunoka]Reader" 2>/dev/null | grep -q "Map State: IsViewable" ||
  fail "no viewable window named [Lunoka]Reader"

kill -TERM "$pid"
ended=""
for _ in $(seq 1 $((WAIT_EXIT_S * 10))); do
  kill -0 "$pid" 2>/dev/null || { ended=1; break; }
  sleep 0.1
done
[ -n "$ended" ] || fail "still running ${WAIT_EXIT_S} s after SIGTERM"
wait "$pid"
code=$?
[ "$code" -eq 0 ] || fail "exit code $code after SIGTERM"
if grep -Eq "QThread: Destroyed|terminate called|Aborted|Segmentation" "$log"; then
  fail "the program did not end cleanly"
fi
echo "smoke: ended with exit code 0 on SIGTERM"
CHECK

# A new user: nothing but an empty home folder.
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME \
  -u XDG_DOCUMENTS_DIR -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS \
  HOME="$HOME_DIR" PROGRAM="$PROGRAM" \
  xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash "$HOME_DIR/check.sh"

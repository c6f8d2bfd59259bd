#!/usr/bin/env bash
# The Windows program's own window placement and its second start, under wine on a plain X
# server (Xvfb, no window manager: nothing but the program places its window), at 1366 x 768
# and 1920 x 1080, and at 1920 x 1080 with 120 DPI:
#   1. a first start (nothing saved): 1100 x 780 at the screen's DPI, frame included, cut to the
#      screen and centred on it; nothing is written to the preferences while nothing moved
#   2. a second start while it runs, with another program's window in front: it ends with 0
#      within seconds and says nothing (but for wine's own lines), and the first window is in
#      front again
#   3. Ctrl+Q: exit code 0, and no line that the library's work had not ended
#   4. a saved placement (900 x 700 at 300,200) opens there and is still saved after the start;
#      a maximised one opens maximised (over the whole screen) and stays saved
# The window's rectangle (frame included) is the one the program reports (its "placed" line,
# LUNOKA_REPORT_SHOWN); the X window that wine maps is its client area, which must lie inside
# it, the frame's sides equal. Screenshots and the programs' output go to OUT.
# WINE and F (the folder to ship) as scripts/windows.sh gives them; a wine prefix of its own.
# Usage: scripts/windows_placement.sh OUT
set -euo pipefail
REPO="$(cd "$(dirname "$0")/.." && pwd)"
WINE="${WINE:-/usr/lib/wine/wine64}"
WINESERVER="$(dirname "$WINE")/wineserver"
WAIT_S=60

if [ "${1:-}" != "--inside" ]; then
  OUT="$1"
  mkdir -p "$OUT"
  TMP=$(mktemp -d)
  cleanup() {
    WINEPREFIX="$TMP/wine" "$WINESERVER" -k 2>/dev/null || true
    WINEPREFIX="$TMP/wine" timeout 60 "$WINESERVER" -w 2>/dev/null || true
    rm -rf "$TMP"
  }
  trap cleanup EXIT
  mkdir -p "$TMP/home"
  export WINEPREFIX="$TMP/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" HOME="$TMP/home"
  "$WINE" wineboot --init >/dev/null 2>&1 || {
    echo "windows: wine could not make the placement checks' prefix" >&2
    exit 1
  }
  for at in 1366x768:96 1920x1080:96 1920x1080:120; do
    size=${at%:*} dpi=${at#*:}
    "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
    "$WINESERVER" -w
    WINE="$WINE" F="$F" xvfb-run -a -s "-screen 0 ${size}x24 -nolisten tcp" \
      bash "$0" --inside "$size" "$dpi" "$OUT"
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
  done
  echo "windows: the window's own placement under wine without a window manager, at 1366 x 768," \
    "1920 x 1080 and 120 DPI: first starts centred, saved placements restored and kept, second" \
    "starts ended with 0 and brought the window forward, Ctrl+Q ended with 0"
  exit 0
fi

# Inside the X server of one size.
SIZE=$2 DPI=$3 OUT=$4
SW=${SIZE%x*} SH=${SIZE#*x}
TAG="$SIZE-${DPI}dpi"
pid=""
fail() {
  echo "windows: FAILED, the placement at $TAG: $*" >&2
  python3 "$REPO/scripts/e2e_screen.py" shot "$OUT/placement-$TAG-failure.png" || true
  [ -z "${log:-}" ] || tail -n 20 "$log" >&2
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null
  exit 1
}
users="$WINEPREFIX/drive_c/users"
ini() { find "$users" -name LunokaReader.ini 2>/dev/null | head -n 1; }
saved() {
  local f
  f=$(ini)
  [ -z "$f" ] || sed -n 's/^window_bounds_v1=//p' "$f"
}
# The program's preferences and library go: every start of a case begins afresh.
fresh() { rm -rf "$users"/*/AppData/Roaming/Lunoka "$users"/*/AppData/Local/Lunoka "$users"/*/Documents/LunokaReader; }
# A saved placement as the program writes it (QSettings' INI file, its quotes escaped).
seed() {
  fresh
  local dir
  dir=$(find "$users" -maxdepth 3 -path '*/AppData/Roaming' | head -n 1)
  mkdir -p "$dir/Lunoka"
  printf '[General]\r\nwindow_bounds_v1="%s"\r\n' "${1//\"/\\\"}" >"$dir/Lunoka/LunokaReader.ini"
}
# shellcheck source=scripts/windows_qt_messages.sh
source "$REPO/scripts/windows_qt_messages.sh"
# Any line of a start but the program's reports, Qt's messages short of a warning, Qt's
# warnings that wine alone causes and wine's own lines is a fault.
foreign() {
  tr -d '\r' <"$1" | grep -v -E '^(shown|screen|snack|placed|qt [a-z]+:) ' |
    grep -v -E '^(Application could not be started, or no application associated with the specified file\.|ShellExecuteEx failed: File not found\.)$' |
    grep -v -E '^\s*$' || true
  qt_faults "$1"
}
start() {
  log="$OUT/placement-$TAG-$1.log"
  : >"$log"
  LUNOKA_REPORT_SHOWN=1 "$WINE" "$F/lunoka_reader.exe" >"$log" 2>&1 &
  pid=$!
  local deadline=$((SECONDS + WAIT_S))
  until tr -d '\r' <"$log" | grep -q '^placed '; do
    [ $SECONDS -lt $deadline ] || fail "no window after $WAIT_S s"
    kill -0 "$pid" 2>/dev/null || fail "the program ended before it showed its window"
    sleep 0.1
  done
  read -r PX PY PW PH PDPI PMAX < <(tr -d '\r' <"$log" |
    sed -n 's/^placed x=\(-*[0-9]*\) y=\(-*[0-9]*\) w=\([0-9]*\) h=\([0-9]*\) dpi=\([0-9]*\) maximized=\([01]\)$/\1 \2 \3 \4 \5 \6/p' | head -n 1)
  [ "$PDPI" = "$DPI" ] || fail "the window is at $PDPI DPI, not $DPI"
  local info
  deadline=$((SECONDS + WAIT_S))
  until info=$(xwininfo -name "[Lunoka]Reader" 2>/dev/null) && grep -q "IsViewable" <<<"$info"; do
    [ $SECONDS -lt $deadline ] || fail "the window is not on the screen"
    sleep 0.1
  done
  XX=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  XY=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  XW=$(awk '/Width:/ {print $2}' <<<"$info")
  XH=$(awk '/Height:/ {print $2}' <<<"$info")
  XID=$(awk '/Window id:/ {print $4}' <<<"$info")
  sleep 1
  python3 "$REPO/scripts/e2e_screen.py" shot "$OUT/placement-$TAG-$1.png"
}
# The client area that the screen shows lies in the window the program reports, with equal
# frames left and right.
client_inside() {
  [ "$XX" -ge "$PX" ] && [ "$XY" -ge "$PY" ] && [ $((XX + XW)) -le $((PX + PW)) ] &&
    [ $((XY + XH)) -le $((PY + PH)) ] && [ $((XX - PX)) -eq $((PX + PW - XX - XW)) ] ||
    fail "the screen shows the window's content at ${XW}x${XH}+$XX+$XY, not inside its" \
      "frame ${PW}x${PH}+$PX+$PY"
}
near() { [ $(($1 - $2)) -le 1 ] && [ $(($2 - $1)) -le 1 ]; }
quit() {
  xdotool mousemove $((XX + XW / 2)) $((XY + XH / 2)) key --delay 40 ctrl+q
  local deadline=$((SECONDS + WAIT_S)) code=0
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "still running $WAIT_S s after Ctrl+Q"
    sleep 0.1
  done
  wait "$pid" || code=$?
  pid=""
  [ "$code" -eq 0 ] || fail "exit code $code after Ctrl+Q"
  [ -z "$(foreign "$log")" ] || fail "the program said: $(foreign "$log" | head -n 3)"
}
# The saved placement's numbers, as "x y w h max".
saved_numbers() {
  saved | python3 -c 'import json, sys
text = sys.stdin.read().strip()
if text.startswith("\""): text = text[1:-1].replace("\\\"", "\"")
p = json.loads(text)
print(round(p["x"]), round(p["y"]), round(p["w"]), round(p["h"]), str(p.get("max")).lower())'
}
scale() { echo $(($1 * DPI / 96)); }

# 1. The first start.
fresh
start first
want_w=$(scale 1100) want_h=$(scale 780)
[ "$want_w" -le "$SW" ] || want_w=$SW
[ "$want_h" -le "$SH" ] || want_h=$SH
near "$PW" "$want_w" && near "$PH" "$want_h" || fail "the first window is ${PW}x$PH, not ${want_w}x$want_h"
near "$PX" $(((SW - PW) / 2)) && near "$PY" $(((SH - PH) / 2)) ||
  fail "the first window is at $PX,$PY, not centred on the screen of $SIZE"
[ "$PX" -ge 0 ] && [ "$PY" -ge 0 ] && [ $((PX + PW)) -le "$SW" ] && [ $((PY + PH)) -le "$SH" ] ||
  fail "the first window reaches off the screen"
client_inside
echo "windows:   $TAG: the first window ${PW}x$PH at $PX,$PY, frame included"
sleep 3
[ -z "$(saved)" ] || fail "a placement was written though nothing moved: $(saved)"

# 2. A second start, with another window in front.
"$WINE" notepad >/dev/null 2>&1 &
notepad=$!
deadline=$((SECONDS + WAIT_S))
until [ "$(xwininfo -root -children 2>/dev/null | grep -m1 -o -E 'Notepad|\[Lunoka\]Reader')" = Notepad ]; do
  [ $SECONDS -lt $deadline ] || fail "wine's notepad did not come in front of the window"
  sleep 0.1
done
second="$OUT/placement-$TAG-second.log"
began=$(date +%s%N)
code=0
LUNOKA_REPORT_SHOWN=1 timeout "$WAIT_S" "$WINE" "$F/lunoka_reader.exe" \
  >"$second" 2>&1 || code=$?
took=$((($(date +%s%N) - began) / 1000000))
[ "$code" -eq 0 ] || fail "the second start ended with $code: $(foreign "$second" | head -n 3)"
[ -z "$(foreign "$second")" ] || fail "the second start said: $(foreign "$second" | head -n 3)"
kill -0 "$pid" 2>/dev/null || fail "the first program ended with the second start"
deadline=$((SECONDS + WAIT_S))
until [ "$(xwininfo -root -children 2>/dev/null | grep -m1 -o -E 'Notepad|\[Lunoka\]Reader')" = "[Lunoka]Reader" ]; do
  [ $SECONDS -lt $deadline ] || fail "the second start did not bring the first window forward"
  sleep 0.1
done
python3 "$REPO/scripts/e2e_screen.py" shot "$OUT/placement-$TAG-forward.png"
echo "windows:   $TAG: a second start ended with 0 after $took ms, the first window in front"
kill "$notepad" 2>/dev/null || true
"$WINE" taskkill /f /im notepad.exe >/dev/null 2>&1 || true

# 3. Ctrl+Q.
quit

# 4. A saved placement, then a maximised one.
seed '{"x":300.0,"y":200.0,"w":900.0,"h":700.0,"max":false}'
start saved
near "$PX" "$(scale 300)" && near "$PY" "$(scale 200)" && near "$PW" "$(scale 900)" &&
  near "$PH" "$(scale 700)" && [ "$PMAX" = 0 ] ||
  fail "the saved placement opened as ${PW}x$PH at $PX,$PY (maximised $PMAX)"
client_inside
sleep 3
[ "$(saved_numbers)" = "300 200 900 700 false" ] || fail "the saved placement became $(saved)"
quit
seed '{"x":300.0,"y":200.0,"w":900.0,"h":700.0,"max":true}'
start maximised
# (Without a window manager nothing maximises wine's X window: the window is maximised as
# Windows sees it, scripts/windows_e2e.sh sees it on the screen under openbox.)
[ "$PMAX" = 1 ] && [ "$PX" -le 0 ] && [ "$PY" -le 0 ] && [ $((PX + PW)) -ge "$SW" ] &&
  [ $((PY + PH)) -ge "$SH" ] || fail "the maximised placement opened as ${PW}x$PH at $PX,$PY"
sleep 3
[ "$(saved_numbers)" = "300 200 900 700 true" ] || fail "the maximised placement became $(saved)"
quit
echo "windows:   $TAG: saved placements opened as saved and stayed saved"

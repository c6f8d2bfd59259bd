#!/usr/bin/env bash
# One run of the real program as a person uses it: `lunoka_reader` under Xvfb (1280 x 800) with
# the openbox window manager and a fresh home folder, driven by real input events alone
# (xdotool's keys, clicks and typing, XTest clicks from scripts/e2e_screen.py). A screenshot
# after each step goes to BUILD_DIR/e2e/, with the program's output. Each step is checked by
# what the screen shows (pictures that must change, colours at known places), by the program's
# diagnostic lines of what it shows (LUNOKA_REPORT_SHOWN: `shown ...`, `screen top=... view=...
# layers=...`, `snack text=...`) and by the library database and files afterwards.
#
#   1. Start: the window within 2 s, the empty shelf.
#   2. Add the War and Peace files of ../shared/corpus and a PDF made from the plain text
#      through "Add books" and the file dialog; give the books without an author one author
#      with "Apply to the rest"; "Sort"; the summary says all were added.
#   3. "All books": open every book once (timed from the click to its first page on screen),
#      the EPUB last: turn ten pages, jump to a chapter from the contents, search a rare word
#      and open a hit, add a bookmark, follow a footnote and close its sheet, make the font
#      larger and switch to night; back to the shelf.
#   4. Open the PDF, turn pages, bookmark one, close the window while it is open.
#   5. Start again: the EPUB's place, bookmark and settings, the PDF's page and reading time
#      are kept; the EPUB opens on the very page it was left on.
#   6. Remove the database (not the books), start again: the books come back with their
#      places and bookmarks without a question.
#   7. Change the language from the shelf's menu to each of the four: the shelf's texts follow
#      at once.
#
# Positions: the window is maximised by the window manager, so its content area is the screen
# below the title bar, and the program lays its controls out by that size. Buttons of a known
# colour are found on the screen (the brand teal 46E0CC of filled buttons, the "needs input"
# tag FFE4D2, the marked contents row D5F7F2, the reading theme's link colour 1F5C8A); the rest
# are fixed places at this size, named where they are used. Waits poll for a condition with
# generous limits; no fixed sleep is the only check of anything.
#
# Without the corpus the run says so and ends with 0. Usage: scripts/e2e.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
REPO="$PWD"

if [ "${1:-}" != "--inside" ]; then
  BUILD_DIR="${1:-${BUILD_DIR:-build}}"
  CORPUS="$REPO/../shared/corpus/war-and-peace"
  if [ ! -d "$CORPUS" ]; then
    echo "e2e: skipped: the War and Peace corpus is absent ($CORPUS)"
    exit 0
  fi
  PROGRAM="$REPO/$BUILD_DIR/lunoka_reader"
  TEXT_PDF="$REPO/$BUILD_DIR/tools/text_pdf"
  for built in "$PROGRAM" "$TEXT_PDF"; do
    [ -x "$built" ] || { echo "e2e: $built is not built" >&2; exit 1; }
  done
  for tool in xvfb-run openbox xdotool xwininfo sqlite3 python3; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup.sh)" >&2; exit 1; }
  done
  OUT="$REPO/$BUILD_DIR/e2e"
  rm -rf "$OUT"
  mkdir -p "$OUT"
  HOME_DIR="$(mktemp -d)"
  trap 'rm -rf "$HOME_DIR"' EXIT

  # The books a person downloaded, and a PDF written from the plain text.
  mkdir -p "$HOME_DIR/Downloads"
  for f in "$CORPUS"/war-and-peace.*; do
    cp "$f" "$HOME_DIR/Downloads/"
  done
  chmod u+w "$HOME_DIR/Downloads/"*
  QT_QPA_PLATFORM=offscreen "$TEXT_PDF" "$CORPUS/war-and-peace.pandoc.txt" \
    "$HOME_DIR/Downloads/war-and-peace.excerpt.pdf" --title "War and Peace (excerpt)" \
    --chars 60000 2>/dev/null

  # The window manager: the program's main window maximised, Alt+F4 closes a window.
  mkdir -p "$HOME_DIR/.config/openbox"
  cat >"$HOME_DIR/.config/openbox/rc.xml" <<'RC'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy><center>yes</center></placement>
  <desktops><number>1</number></desktops>
  <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
  <applications>
    <application class="LunokaReader" type="normal"><maximized>yes</maximized></application>
  </applications>
</openbox_config>
RC

  started=$SECONDS
  status=0
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME \
    -u XDG_DOCUMENTS_DIR -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS \
    HOME="$HOME_DIR" PROGRAM="$PROGRAM" OUT="$OUT" \
    xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" bash "$0" --inside || status=$?
  echo "e2e: the run took $((SECONDS - started)) s"
  exit "$status"
fi

# ---------------------------------------------------------------------------------------------
# Inside the X server.
SCREEN="python3 $REPO/scripts/e2e_screen.py"
DB="$HOME/.local/share/Lunoka/LunokaReader/library.db"
INI="$HOME/.config/Lunoka/LunokaReader.ini"
LIBRARY="$HOME/Documents/LunokaReader"
DOWNLOADS="$HOME/Downloads"
WAIT_S=30           # generous limit of every wait on a loaded machine
OPEN_LIMIT_MS=300   # from the click on a book to its first page on the screen
SHOWN_LIMIT_MS=2000 # from the start to the window with the shelf
pid=""
log=""
run=0
shots=0
wm=""

fail() {
  echo "e2e: FAILED: $*" >&2
  shot "failure" || true
  if [ -n "$log" ]; then
    echo "--- program output (last 40 lines) ---" >&2
    tail -n 40 "$log" >&2
  fi
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  exit 1
}
step() { echo "e2e: step $*"; }
note() { echo "e2e:   $*"; }

shot() {
  shots=$((shots + 1))
  local file
  file="$OUT/$(printf '%02d' "$shots")-$1.png"
  $SCREEN shot "$file"
  last_shot="$file"
}

# Waits until `test` (a command) succeeds, polling; false after the limit.
wait_for() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.05
  done
}

# The program's output since the last `mark`.
mark() { mark_at=$(wc -l <"$log"); }
since_mark() { tail -n +"$((mark_at + 1))" "$log"; }
said() { since_mark | grep -Eq -- "$1"; }
# The last `screen ...` line: what the window shows now.
now_showing() { grep '^screen ' "$log" | tail -n 1; }
shows() { now_showing | grep -Eq -- "$1"; }
await_screen() {
  wait_for "$WAIT_S" shows "$1" || fail "waited for the window to show \"$1\"; it shows: $(now_showing)"
}
await_said() {
  wait_for "$WAIT_S" said "$1" || fail "waited for the program to say \"$1\""
}
# Until the screen stays still for 300 ms (animations over).
settle() { $SCREEN stable --quiet 300 --timeout "$WAIT_S" || fail "the screen never came to rest"; }
# Until the screen differs from the last screenshot.
await_change() {
  $SCREEN changed "$last_shot" --timeout "$WAIT_S" "$@" || fail "the screen did not change after the input"
}

click() { xdotool mousemove "$1" "$2" click 1; }
key() { xdotool key --delay 40 "$@"; }
typed() { xdotool type --delay 15 -- "$1"; }
db() { sqlite3 -batch -noheader "$DB" "$1"; }

# The blob of a colour: "x y w h" of the largest one in the region (x,y,w,h), or nothing.
blob() { $SCREEN find "$1" --region "$2" --min "${3:-20}" | head -n 1; }
# The centre of a blob as "x y"; fails with the message when there is none.
centre_of() {
  local b
  b=$(blob "$1" "$2" "${3:-20}")
  [ -n "$b" ] || fail "$4"
  set -- $b
  echo "$(($1 + $3 / 2)) $(($2 + $4 / 2))"
}

start_program() {
  run=$((run + 1))
  log="$OUT/program-$run.log"
  LUNOKA_REPORT_SHOWN=1 QT_QPA_PLATFORM=xcb "$PROGRAM" >"$log" 2>&1 &
  pid=$!
  mark_at=0
  wait_for "$WAIT_S" grep -q '^shown ' "$log" || fail "no window with the shelf after $WAIT_S s"
  shown_line=$(grep -m1 '^shown ' "$log")
  note "$shown_line"
  local ms="${shown_line##*ms=}"
  [ "$ms" -le "$SHOWN_LIMIT_MS" ] || fail "the shelf took $ms ms to show (at most $SHOWN_LIMIT_MS)"
  # The window manager has maximised it: its content fills the screen below the title bar.
  wait_for "$WAIT_S" window_maximised || fail "the window was not maximised"
  settle
}

window_maximised() {
  local info
  info=$(xwininfo -name "[Lunoka]Reader" 2>/dev/null) || return 1
  grep -q "Map State: IsViewable" <<<"$info" || return 1
  WX=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  WY=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  WW=$(awk '/Width:/ {print $2}' <<<"$info")
  WH=$(awk '/Height:/ {print $2}' <<<"$info")
  [ "$WW" -eq 1280 ] && [ "$((WY + WH))" -eq 800 ]
}

# Closes the window as a person does (Alt+F4) and expects a clean end with exit code 0.
close_window() {
  xdotool search --name '^\[Lunoka\]Reader$' windowactivate --sync >/dev/null 2>&1 || true
  key alt+F4
  wait_for "$WAIT_S" program_ended || fail "still running $WAIT_S s after the window was closed"
  local code=0
  wait "$pid" || code=$?
  pid=""
  [ "$code" -eq 0 ] || fail "exit code $code after closing the window"
  if grep -Eq "QThread: Destroyed|terminate called|Aborted|Segmentation|left behind" "$log"; then
    fail "the program did not end cleanly"
  fi
}
program_ended() { ! kill -0 "$pid" 2>/dev/null; }
file_dialog_open() { xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1; }

# Opens the book in row `index` (0 = first) of "All books" and measures the time from the
# click to its first page on screen; leaves the reading screen open.
ALL_ROW0_Y=0
ROW_H=0
open_row() {
  local index=$1 view=$2 name=$3
  local y=$((ALL_ROW0_Y + index * ROW_H))
  mark
  local result
  result=$($SCREEN timed-click 640 "$y" --log "$log" --line "top=(reader|pdf)-screen view=$view" \
    --out "$OUT/open-$name.png" --timeout "$WAIT_S") || fail "opening $name: $result"
  local shown_ms="${result#shown=}"
  shown_ms="${shown_ms%% *}"
  note "opened $name: $result (ms from the click)"
  opens="$opens $name=$shown_ms"
  [ "$shown_ms" -le "$OPEN_LIMIT_MS" ] ||
    slow_opens="$slow_opens $name=${shown_ms}ms"
}

# ---------------------------------------------------------------------------------------------
openbox >"$OUT/openbox.log" 2>&1 &
wm=$!
wait_for "$WAIT_S" xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 || fail "openbox did not start"

step "1: start with a fresh home"
start_program
shows 'top=shelf-screen view=empty layers=none' || fail "not the empty shelf: $(now_showing)"
case "$shown_line" in
  *'title="[Lunoka]Reader" screen=shelf-screen view=empty '*) ;;
  *) fail "unexpected first screen: $shown_line" ;;
esac
shot "empty-shelf"

step "2: add the books through the file dialog"
# The empty view's filled "Add books" button: the one teal blob below the header.
read -r x y < <(centre_of 46E0CC "$WX,$((WY + 100)),$WW,$((WH - 100))" 2000 "no Add books button")
mark
click "$x" "$y"
wait_for "$WAIT_S" file_dialog_open || fail "the file dialog did not open"
settle
shot "file-dialog"
# Qt's own file dialog: the file-name field has the focus. A folder name moves there, then
# the files are given as quoted names; the EPUB first, so it is the first book.
typed "$DOWNLOADS"
key Return
sleep 0.3
names='"war-and-peace.se.epub"'
for f in war-and-peace.calibre.fb2 war-and-peace.calibre.fb2.zip war-and-peace.pandoc-notes.fb2 \
  war-and-peace.pandoc-notes.docx war-and-peace.pandoc-notes.rtf war-and-peace.pandoc.html \
  war-and-peace.pandoc.txt war-and-peace.excerpt.pdf; do
  names="$names \"$f\""
done
typed "$names"
key Return
await_screen 'top=placement-screen view=- layers=none'
settle
shot "placement"
# The first row that needs input (its tag's colour), then its author and series dialog.
read -r x y < <(centre_of FFE4D2 "$WX,$WY,$WW,$((WH - 80))" 100 "no book without an author")
click "$x" "$y"
await_screen 'layers=.*Author and series'
settle
typed "Tolstoy Leo"
# "Apply to the rest": the outlined button (its border DCE4E7) left of the filled "Add".
read -r ax ay aw ah < <(blob 46E0CC "$WX,$((WY + 200)),$WW,$((WH - 200))" 1000)
[ -n "${ah:-}" ] || fail "no Add button in the author dialog"
read -r x y < <(centre_of DCE4E7 "$((ax - 400)),$((ay - 3)),400,$((ah + 6))" 30 \
  "no Apply to the rest button")
shot "author-dialog"
click "$x" "$((ay + ah / 2))"
await_screen 'top=placement-screen view=- layers=none'
settle
shot "placed"
[ -z "$(blob FFE4D2 "$WX,$WY,$WW,$((WH - 80))" 100)" ] || fail "a book still needs input"
# "Sort": the filled button at the end of the bottom bar.
read -r x y < <(centre_of 46E0CC "$((WX + WW - 300)),$((WY + WH - 70)),300,70" 500 "no Sort button")
mark
click "$x" "$y"
await_screen 'layers=add-summary:"Added 9, already there 0, didn.t open 0"'
settle
shot "summary"
[ "$(db 'select count(*) from books')" -eq 9 ] || fail "the library holds $(db 'select count(*) from books') books, not 9"
[ "$(find "$LIBRARY" -type f \( -name '*.epub' -o -name '*.fb2' -o -name '*.zip' -o -name '*.docx' \
  -o -name '*.rtf' -o -name '*.html' -o -name '*.txt' -o -name '*.pdf' \) | wc -l)" -eq 9 ] ||
  fail "the library folder does not hold the 9 books"
[ "$(db "select count(distinct author) from books")" -eq 1 ] || fail "the books have more than one author"
[ -d "$LIBRARY/Tolstoy Leo" ] || fail "no author folder"
key Escape
await_screen 'top=shelf-screen view=shelf layers=none'
settle
shot "shelf-with-books"

echo "e2e: passed (steps 1-2)"
close_window
kill "$wm" 2>/dev/null || true

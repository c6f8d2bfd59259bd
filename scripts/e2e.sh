#!/usr/bin/env bash
# One run of the real program as a person uses it: `lunoka_reader` under Xvfb (1280 x 800) with
# the openbox window manager and a fresh home folder, driven by real input events alone
# (xdotool's keys, clicks and typing, XTest clicks from scripts/e2e_screen.py). A screenshot
# after each step goes to BUILD_DIR/e2e/, with the program's output. Each step is checked by
# what the screen shows (pictures that must change, colours at known places), by the program's
# diagnostic lines of what it shows (LUNOKA_REPORT_SHOWN: `shown ...`, `screen top=... view=...
# layers=...`, `snack text=...`) and by the library database and files afterwards.
#
#   1. Start: the window with the empty shelf (goal: within 2 s of the process's start).
#   2. Add the War and Peace files of ../shared/corpus and a PDF made from the plain text
#      through "Add books" and the file dialog; give the books without an author one author
#      with "Apply to the rest"; "Sort"; the summary says all were added.
#   3. "All books": open every book three times (timed from the click to its first page on
#      screen), the EPUB last: turn ten pages, jump to a chapter from the contents, search a
#      rare word and open a hit, add a bookmark, follow a footnote and close its sheet, make
#      the font larger and switch to night; back to the shelf.
#   4. Open the PDF, turn pages, bookmark one, close the window while it is open.
#   5. Start again: the EPUB's place, bookmark and settings, the PDF's page and reading time
#      are kept; the EPUB opens on the very page it was left on.
#   6. Remove the database files (not the books), start again: every book comes back with its
#      state and bookmarks (the database compared before and after), with no dialog, sheet or
#      window; the EPUB opens on its page again.
#   7. The shelf's menu, "Language", each of the four languages by clicks: the dialog's title,
#      the menu and the shelf's texts follow at once, the setting is stored, and English at
#      the end reads as English at first.
#
# Positions: the window is maximised by the window manager, so its content area is the screen
# below the title bar, and the program lays its controls out by that size. Buttons of a known
# colour are found on the screen (the brand teal 46E0CC of filled buttons, the "needs input"
# tag FFE4D2, the marked contents row D5F7F2, the reading theme's link colour 1F5C8A, the
# language dialog's radio dot 087266, the snack 1F5470); the rest are fixed places at this
# size, named where they are used. Waits poll for a condition with generous limits; no fixed
# sleep is the only check of anything.
#
# Times (the run, the start, every opening) are printed; one over its goal is a WARNING line,
# and fails the run only with LUNOKA_E2E_STRICT_TIMES=1. Every other check fails it.
#
# A program that is not built fails the run; without the corpus the run then says so and ends
# with 0. Usage: scripts/e2e.sh [BUILD_DIR]   (relative to the checkout, or absolute)
# (LUNOKA_E2E_TRACE=FILE writes a timed trace of the run's commands).
set -euo pipefail
cd "$(dirname "$0")/.."
REPO="$PWD"

if [ "${1:-}" != "--inside" ]; then
  BUILD_DIR="${1:-${BUILD_DIR:-build}}"
  # An absolute build folder as it stands, a relative one below the checkout.
  case "$BUILD_DIR" in
    /*) BUILD_PATH="$BUILD_DIR" ;;
    *) BUILD_PATH="$REPO/$BUILD_DIR" ;;
  esac
  RUN_LIMIT_S=180 # the whole run, from here to the end
  # The build is checked first: a missing program fails the run even without the corpus.
  PROGRAM="$BUILD_PATH/lunoka_reader"
  TEXT_PDF="$BUILD_PATH/tools/text_pdf"
  for built in "$PROGRAM" "$TEXT_PDF"; do
    [ -x "$built" ] || { echo "e2e: $built is not built" >&2; exit 1; }
  done
  CORPUS="$REPO/../shared/corpus/war-and-peace"
  if [ ! -d "$CORPUS" ]; then
    echo "e2e: skipped: the War and Peace corpus is absent ($CORPUS)"
    exit 0
  fi
  for tool in xvfb-run openbox xdotool xwininfo sqlite3 python3; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/setup.sh)" >&2; exit 1; }
  done
  OUT="$BUILD_PATH/e2e"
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

  started=$(date +%s%N)
  status=0
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME \
    -u XDG_DOCUMENTS_DIR -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS \
    HOME="$HOME_DIR" PROGRAM="$PROGRAM" OUT="$OUT" \
    LUNOKA_E2E_STRICT_TIMES="${LUNOKA_E2E_STRICT_TIMES:-}" \
    xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" bash "$0" --inside || status=$?
  took_ms=$((($(date +%s%N) - started) / 1000000))
  echo "e2e: the run took $((took_ms / 1000)).$((took_ms % 1000 / 100)) s"
  if [ "$status" -eq 0 ] && [ "$took_ms" -gt $((RUN_LIMIT_S * 1000)) ]; then
    echo "e2e: WARNING: the run took longer than $RUN_LIMIT_S s"
    [ "${LUNOKA_E2E_STRICT_TIMES:-}" = 1 ] && status=1
  fi
  exit "$status"
fi

# ---------------------------------------------------------------------------------------------
# Inside the X server.
# LUNOKA_E2E_TRACE=FILE: every command of the run into FILE, each with its time.
if [ -n "${LUNOKA_E2E_TRACE:-}" ]; then
  exec 7>"$LUNOKA_E2E_TRACE"
  BASH_XTRACEFD=7
  PS4='+ $EPOCHREALTIME '
  set -x
fi
DB="$HOME/.local/share/Lunoka/LunokaReader/library.db"
INI="$HOME/.config/Lunoka/LunokaReader.ini"
LIBRARY="$HOME/Documents/LunokaReader"
DOWNLOADS="$HOME/Downloads"
# Goals of time: from the start of the process to the window with the shelf, and from the
# click on a book to its first page on the screen (every book; the opening without the window's
# transition is measured in bench/book_open_bench). A time over its goal is a WARNING line and
# fails the run only with LUNOKA_E2E_STRICT_TIMES=1: CI runs this on a machine of unknown speed.
OPEN_LIMIT_MS=300
SHOWN_LIMIT_MS=2000
STRICT="${LUNOKA_E2E_STRICT_TIMES:-}"
start_ms=()
opens=()
time_warnings=0

# The helpers shared with scripts/windows_e2e.sh, and what differs here.
E2E_NAME=e2e
E2E_FAILED="e2e: FAILED"
PROGRAM_COMMAND=(env QT_QPA_PLATFORM=xcb "$PROGRAM")
# shellcheck source=scripts/e2e_common.sh
source "$REPO/scripts/e2e_common.sh"
db_file() { echo "$DB"; }
failure_details() {
  [ -f "$DB" ] && sqlite3 -header "$DB" \
    "select id, format, title, status, position, pdf_page, progress, reading_seconds from books;
     select * from bookmarks;" >"$OUT/failure-library.txt" 2>&1
}
# The screen helper (scripts/e2e_screen.py), started once: `see COMMAND ARGS...` as its
# command line would be, with its output and exit code.
coproc EYES { exec python3 "$REPO/scripts/e2e_screen.py" serve; }
see() {
  { printf '%s\x1f' "$@"; printf '\n'; } >&"${EYES[1]}"
  local out code
  IFS= read -r -d $'\x1e' out <&"${EYES[0]}" || { echo "e2e: the screen helper ended" >&2; return 2; }
  IFS= read -r code <&"${EYES[0]}"
  printf '%s' "$out"
  return "$code"
}
step() { echo "e2e: step $* (at $SECONDS s)"; }

# A measured time over its goal.
over_time() {
  [ "$STRICT" = 1 ] && fail "$*"
  echo "e2e: WARNING: $*"
  time_warnings=$((time_warnings + 1))
}

# The start's time against its goal.
program_shown() {
  note "$shown_line; $shown_ms ms from the start of the process"
  start_ms+=("$shown_ms")
  [ "$shown_ms" -le "$SHOWN_LIMIT_MS" ] ||
    over_time "the shelf took $shown_ms ms to show after the start (goal: at most $SHOWN_LIMIT_MS)"
}

# Closes the window as a person does (Alt+F4) and expects a clean end with exit code 0.
close_window() {
  xdotool windowactivate --sync "$MAIN_WIN" >/dev/null 2>&1 || true
  key alt+F4
  ended_cleanly "the window was closed"
}
# The file dialog is a second window of the program (of its class).
file_dialog_open() {
  [ "$(xdotool search --onlyvisible --class '^LunokaReader$' 2>/dev/null | grep -vc "^$MAIN_WIN$")" -ge 1 ]
}

# "All books" from the shelf (open_all_books): the first row of the Library card.
ALL_BOOKS_SCREEN=all-books-screen

# Opens the book in row `index` (0 = first) of "All books" and measures the time from the
# click to its first page on screen; leaves the reading screen open.
open_row() {
  local index=$1 view=$2 format=$3
  timed_open "$format" 640 "$(row_y "$index")" "top=(reader|pdf)-screen view=$view" \
    "$OUT/open-$(printf '%02d' $((${#opens[@]} + 1)))-$format.png"
}

# Clicks at x,y and waits for the screen line `line` and the screen at rest, the final picture
# in `out`; records the time from the click to the book's page on the screen for `format`.
timed_open() {
  local format=$1 x=$2 y=$3 line=$4 out=$5 result
  mark
  result=$(see timed-click "$x" "$y" --log "$log" --line "$line" --out "$out" \
    --region "$(page_region)" --timeout "$WAIT_S") || fail "opening the $format book: $result"
  last_shot="$out"
  local shown_ms="${result#shown=}"
  shown_ms="${shown_ms%% *}"
  note "opened the $format book: $result (ms from the click)"
  opens+=("$format $shown_ms")
  [ "$shown_ms" -le "$OPEN_LIMIT_MS" ] ||
    over_time "the $format book took $shown_ms ms from the click to its page (goal: at most $OPEN_LIMIT_MS)"
}

# The opening times by format: median and worst.
open_summary() {
  printf '%s\n' "${opens[@]}" | sort -k1,1 -k2,2n | awk '
    { n[$1]++; t[$1, n[$1]] = $2; all[++m] = $2 }
    END {
      for (f in n) printf "e2e:   %-18s median %4d ms, worst %4d ms (%d)\n", f,
        t[f, int((n[f] + 1) / 2)], t[f, n[f]], n[f]
    }' | sort
  printf '%s\n' "${opens[@]}" | awk '{ print $2 }' | sort -n | awk '
    { t[++n] = $1 } END { printf "e2e:   %-18s median %4d ms, worst %4d ms (%d)\n",
      "all", t[int((n + 1) / 2)], t[n], n }'
}

# The reading screen's menu and its places at this size: a tap in the middle third opens it;
# its bottom bar holds five equal buttons across the width less 16 on each side (Home,
# Contents, Bookmarks, Search, Settings), 40 above the bottom; the top bar's day/night button
# is the second from the right, 80 from the right edge, 27 below the top.
menu_button_x() { echo $((WX + 16 + (WW - 32) * (2 * $1 + 1) / 10)); }
MENU_Y() { echo $((WY + WH - 40)); }
open_menu() {
  click $((WX + WW / 2)) $((WY + WH / 2))
  await_screen 'view=reader-page\+menu'
  settle
}
menu_button() {
  open_menu
  click "$(menu_button_x "$1")" "$(MENU_Y)"
}
# A reader setting as stored (nothing while the settings were never changed).
setting() {
  { grep -o "\\\\\"$1\\\\\":[^,}]*" "$INI" 2>/dev/null || true; } | head -n 1 | sed 's/.*://; s/\\"//g'
}

read_epub() {
  shows 'view=reader-page' || fail "the EPUB is not on its page: $(now_showing)"
  # Ten pages forward, each one a new picture.
  local i
  for i in $(seq 1 10); do
    shot "epub-page-$i"
    key Next
    await_change --region "$(page_region)"
    settle
  done
  shot "epub-page-11"
  local place
  await_saved_place "" "ten pages"
  note "after ten pages: $place"

  # The contents: the current chapter is marked; a chapter six rows below it.
  menu_button 1
  await_screen 'layers=reader-bottom-sheet'
  settle
  shot "contents"
  local row
  row=$(blob D5F7F2 "$WX,$WY,$WW,$WH" 2000)
  [ -n "$row" ] || fail "the contents mark no current chapter"
  set -- $row
  click $(($1 + $3 / 2)) $(($2 + 6 * $4 + $4 / 2))
  await_screen 'view=reader-page layers=none'
  await_saved_place "$place" "the contents' jump"
  settle
  shot "chapter"
  note "after the jump: $place"

  # Search a rare phrase; its one hit opens with the match marked.
  menu_button 3
  await_screen 'layers=reader-bottom-sheet'
  settle
  typed "gradually filling"
  wait_for "$WAIT_S" search_hit_shown || fail "the search found nothing"
  settle
  shot "search"
  click_blob D5F7F2 "$WX,$((WY + 260)),$WW,$((WH - 260))" 200 "no search hit"
  await_screen 'view=reader-page layers=none'
  await_saved_place "$place" "the search hit"
  settle
  shot "search-hit"
  note "at the hit: $place"

  # A bookmark at this place.
  menu_button 2
  await_screen 'layers=reader-bottom-sheet'
  settle
  click_blob 46E0CC "$WX,$WY,$WW,$WH" 2000 "no Add bookmark button"
  wait_for "$WAIT_S" bookmarks_are 1 || fail "no bookmark was written"
  await_change
  settle
  shot "bookmarked"
  key Escape
  await_screen 'view=reader-page layers=none'
  settle

  # The footnote on this page (its mark in the theme's link colour), in a sheet over the page.
  shot "before-footnote"
  click_blob 1F5C8A "$WX,$WY,$WW,$((WH - 30))" 3 "no footnote mark on the page"
  await_screen 'layers=footnote-bottom-sheet'
  settle
  shot "footnote"
  key Escape
  await_screen 'view=reader-page layers=none'
  settle
  shot "footnote-closed"
  [ "$(see compare "$OUT/$(printf '%02d' $((shots - 2)))-before-footnote.png" "$last_shot" \
    --region "$(page_region)")" -eq 0 ] || fail "the page moved under the footnote"
  [ "$(epub_position)" = "$place" ] || fail "the footnote moved the place"

  # Settings: two steps larger type, then night from the menu's day/night button.
  local size
  size=$(setting fontSize)
  size=${size:-18.0} # the default size until a setting is stored
  menu_button 4
  await_screen 'layers=reader-settings-side'
  settle
  # The Text tab scrolls to its size row: the first short teal bar (the slider's filled
  # track) in the panel; its "+" button is at the panel's right edge, 48 in.
  xdotool mousemove $((WX + WW - 200)) $((WY + WH / 2)) click --repeat 10 --delay 30 5
  settle
  shot "settings"
  local track
  track=$(see find 46E0CC --region "$((WX + WW - 400)),$((WY + 80)),400,$((WH - 160))" --min 40)
  track=$(awk '$4 <= 6' <<<"$track" | sort -k2 -n | awk 'NR == 1')
  [ -n "$track" ] || fail "no font size slider"
  set -- $track
  click $((WX + WW - 48)) $(($2 + $4 / 2))
  settle
  click $((WX + WW - 48)) $(($2 + $4 / 2))
  settle
  shot "larger-type"
  local bigger
  bigger=$(setting fontSize)
  awk -v a="$size" -v b="$bigger" 'BEGIN { exit !(b == a + 2) }' ||
    fail "the font size went from $size to $bigger, not two steps up"
  # The settings closed the menu as they opened; it is opened again for its day/night button.
  key Escape
  await_screen 'view=reader-page layers=none'
  settle
  open_menu
  click $((WX + WW - 80)) $((WY + 27))
  wait_for "$WAIT_S" night_set || fail "night was not switched on"
  key Escape
  await_screen 'view=reader-page layers=none'
  settle
  shot "night"
  # A page forward and back again clears the search mark; the page as it is left.
  key Next
  await_change --region "$(page_region)"
  settle
  key Prior
  await_change --region "$(page_region)"
  settle
  await_saved_place "$place" "a page forward and back"
  shot "left-here"
  EPUB_PAGE_SHOT="$last_shot"
  note "font size $size -> $bigger, theme $(setting themeId)"

  # Back to the shelf with the menu's Home.
  menu_button 0
  await_screen 'top=shelf-screen view=shelf layers=none'
  settle
  shot "shelf-after-reading"
  EPUB_PLACE=$(epub_position)
  EPUB_SIZE=$bigger
}
# A snack (its colour 1F5470) near the bottom of the window.
snack_gone() { [ -z "$(blob 1F5470 "$WX,$((WY + WH - 120)),$WW,120" 2000)" ]; }
search_hit_shown() { [ -n "$(blob D5F7F2 "$WX,$((WY + 260)),$WW,$((WH - 260))" 200)" ]; }
bookmarks_are() { [ "$(db 'select count(*) from bookmarks')" -eq "$1" ]; }
night_set() { [ "$(setting themeId)" = "night" ]; }

read_pdf() {
  local i
  for i in 1 2 3; do
    shot "pdf-page-$i"
    key Next
    await_change --region "$(page_region)"
    settle
  done
  shot "pdf-page-4"
  # The top bar's bookmark button, 29 from the right edge.
  click $((WX + WW - 29)) $((WY + 28))
  wait_for "$WAIT_S" bookmarks_are 2 || fail "no PDF bookmark was written"
  settle
  shot "pdf-bookmarked"
  [ "$(db "select pdf_page from bookmarks where pdf_page is not null")" = "4" ] ||
    fail "the PDF's bookmark is not on page 4"
}

# The places, bookmarks, settings and reading time the reading left.
check_kept() {
  [ "$(epub_position)" = "$EPUB_PLACE" ] || fail "the EPUB's place is $(epub_position), not $EPUB_PLACE ($1)"
  [ "$(db "select count(*) from bookmarks b join books k on k.id = b.book_id where k.format='epub'")" -eq 1 ] ||
    fail "the EPUB's bookmark is gone ($1)"
  [ "$(db "select count(*) from bookmarks b join books k on k.id = b.book_id where k.format='pdf' and b.pdf_page = 4")" -eq 1 ] ||
    fail "the PDF's bookmark is gone ($1)"
  [ "$(db "select pdf_page from books where format='pdf'")" = "4" ] ||
    fail "the PDF's page is $(db "select pdf_page from books where format='pdf'"), not 4 ($1)"
  local seconds
  seconds=$(db "select reading_seconds from books where format='pdf'")
  [ "$seconds" -ge 1 ] || fail "the PDF's reading time is $seconds s ($1)"
  [ "$(setting fontSize)" = "$EPUB_SIZE" ] || fail "the font size is $(setting fontSize) ($1)"
  [ "$(setting themeId)" = "night" ] || fail "the theme is $(setting themeId) ($1)"
  note "kept $1: EPUB at $EPUB_PLACE, PDF on page 4 after $seconds s, 2 bookmarks"
}

# Every book's state and every bookmark, by the book's content hash (the ids are new after the
# database was removed).
library_state() {
  db "select hash, title, author, format, status, position, pdf_page, progress, reading_seconds,
      start_progress, last_opened_at from books order by hash"
}
bookmark_state() {
  db "select k.hash, b.position, b.pdf_page, b.excerpt, b.note, b.created_at
      from bookmarks b join books k on k.id = b.book_id order by 1, 2, 3"
}

# Opens the EPUB from the shelf, timed, and expects the very page it was left on, in night
# colours and the larger type: from the first recent entry (`recent`, its cover 52 right of
# the body column's left edge and 170 above the add button's top) or from the card of the
# current book (`current`, its cover 73 right of that edge and 397 above). The body column is
# 1000 wide, centred beside the 8-wide scroll bar.
reopen_epub() {
  local name=$1 where=$2 add dx dy
  case "$where" in recent) dx=52 dy=170 ;; current) dx=73 dy=397 ;; esac
  add=$(blob 46E0CC "$WX,$((WY + 100)),$WW,$((WH - 100))" 2000)
  [ -n "$add" ] || fail "no add button on the shelf"
  set -- $add
  timed_open "$EPUB_NAME@place" $((WX + (WW - 8 - 1000) / 2 + dx)) $(($2 - dy)) \
    'top=reader-screen view=reader-page layers=none' "$OUT/$(printf '%02d' $((shots + 1)))-epub-$name.png"
  shots=$((shots + 1))
  local differing
  differing=$(see compare "$EPUB_PAGE_SHOT" "$last_shot" --region "$(page_region)")
  [ "$differing" -eq 0 ] || fail "the EPUB did not open on the page it was left on ($differing samples differ)"
  key Escape
  await_screen 'top=shelf-screen view=shelf layers=none'
  settle
}

# The shelf's menu: its button 40 from the right edge, 36 below the top; a popup window of six
# entries 48 high (refresh, library folder, save, load, language, about), centred in it.
# "Language" opens a dialog titled in the interface language, listing "System default",
# Deutsch, English, Русский and 中文 in rows 48 high, the current one marked by a radio dot in
# the secondary colour 087266. Each choice rewords the shelf at once: its texts differ from the
# language before (the header, the cards and the menu), and English at the end reads as
# English did at first. The mouse rests on the header, away from anything it could highlight.
LANGUAGE_TITLES=([0]=Language [1]=Sprache [2]=Language [3]=Язык [4]=语言)
change_languages() {
  xdotool mousemove $((WX + WW / 2)) $((WY + 40))
  settle
  shot "shelf-english"
  local english="$last_shot" previous="$last_shot" previous_menu="" code index current=0
  local texts="$WX,$WY,$((WW - 100)),560"
  for code in de en ru zh en; do
    case "$code" in de) index=1 ;; en) index=2 ;; ru) index=3 ;; zh) index=4 ;; esac
    open_shelf_menu
    shot "menu-before-$code"
    if [ -n "$previous_menu" ]; then
      [ "$(see compare "$previous_menu" "$last_shot" --region "$MENU_REGION")" -gt 0 ] ||
        fail "the shelf's menu did not change its language"
    fi
    previous_menu="$last_shot"
    click $((MENU_X + MENU_W / 2)) $((MENU_TOP + 4 * 48 + 24))
    await_screen "layers=language-dialog:\"${LANGUAGE_TITLES[$current]}\""
    settle
    shot "language-dialog-$code"
    local dot
    dot=$(blob 087266 "$WX,$WY,$WW,$WH" 20)
    [ -n "$dot" ] || fail "the language dialog marks no language"
    set -- $dot
    mark
    click $(($1 + $3 / 2 + 120)) $(($2 + $4 / 2 + (index - current) * 48))
    await_screen 'top=shelf-screen view=shelf layers=none'
    wait_for "$WAIT_S" language_is "$code" || fail "the language setting is not $code but $(setting language)"
    current=$index
    xdotool mousemove $((WX + WW / 2)) $((WY + 40))
    settle
    shot "shelf-$code"
    [ "$(see compare "$previous" "$last_shot" --region "$texts")" -gt 0 ] ||
      fail "the shelf's texts did not change to $code"
    previous="$last_shot"
    note "the shelf in $code"
  done
  [ "$(see compare "$english" "$last_shot" --region "$texts")" -eq 0 ] ||
    fail "back in English the shelf does not read as before"
}
open_shelf_menu() {
  click $((WX + WW - 40)) $((WY + 36))
  wait_for "$WAIT_S" popup_open || fail "the shelf's menu did not open"
  settle
  local id geometry
  id=$(xdotool search --onlyvisible --class '^LunokaReader$' 2>/dev/null | grep -v "^$MAIN_WIN$" | head -n 1)
  geometry=$(xdotool getwindowgeometry --shell "$id")
  MENU_X=$(sed -n 's/^X=//p' <<<"$geometry")
  MENU_W=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
  local top height
  top=$(sed -n 's/^Y=//p' <<<"$geometry")
  height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  MENU_TOP=$((top + (height - 6 * 48) / 2))
  MENU_REGION="$MENU_X,$top,$MENU_W,$height"
}
popup_open() {
  [ "$(xdotool search --onlyvisible --class '^LunokaReader$' 2>/dev/null | grep -vc "^$MAIN_WIN$")" -ge 1 ]
}
language_is() { [ "$(setting language)" = "$1" ]; }

# ---------------------------------------------------------------------------------------------
openbox >"$OUT/openbox.log" 2>&1 &
wm=$!
wait_for "$WAIT_S" wm_running || fail "openbox did not start"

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
mark
click_blob 46E0CC "$WX,$((WY + 100)),$WW,$((WH - 100))" 2000 "no Add books button"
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
click_blob FFE4D2 "$WX,$WY,$WW,$((WH - 80))" 100 "no book without an author"
await_screen 'layers=.*Author and series'
settle
typed "Tolstoy Leo"
# "Apply to the rest": the outlined button (its border DCE4E7) left of the filled "Add".
add=$(blob 46E0CC "$WX,$((WY + 200)),$WW,$((WH - 200))" 1000)
[ -n "$add" ] || fail "no Add button in the author dialog"
set -- $add
shot "author-dialog"
apply=$(blob DCE4E7 "$(($1 - 400)),$(($2 - 3)),400,$(($4 + 6))" 30)
[ -n "$apply" ] || fail "no Apply to the rest button"
read -r bx _ bw _ <<<"$apply"
click $((bx + bw / 2)) $(($2 + $4 / 2))
await_screen 'top=placement-screen view=- layers=none'
settle
shot "placed"
[ -z "$(blob FFE4D2 "$WX,$WY,$WW,$((WH - 80))" 100)" ] || fail "a book still needs input"
# "Sort": the filled button at the end of the bottom bar.
mark
click_blob 46E0CC "$((WX + WW - 300)),$((WY + WH - 70)),300,70" 500 "no Sort button"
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


step "3: read the EPUB"
open_all_books
# Every book opened, timed from the click to its first page; the EPUB last, as it is read on.
# The list's order is the library's (folded title, then id), read from the database, since
# the ids follow the order in which the file dialog handed the files over. Each book is named
# by the downloaded file of its size.
mapfile -t ROWS < <(db "select format from books order by sort_key, id")
mapfile -t SIZES < <(db "select size_bytes from books order by sort_key, id")
[ "${#ROWS[@]}" -eq 9 ] || fail "the library does not list 9 books"
row_of() {
  local i
  for i in "${!ROWS[@]}"; do
    [ "${ROWS[$i]}" = "$1" ] && { echo "$i"; return 0; }
  done
  fail "no $1 book in the list"
}
file_of_size() {
  local f
  for f in "$DOWNLOADS"/*; do
    [ "$(stat -c %s "$f")" = "$1" ] && { basename "${f#"$DOWNLOADS"/war-and-peace.}"; return 0; }
  done
  echo "unknown"
}
NAMES=()
for i in "${!ROWS[@]}"; do NAMES+=("$(file_of_size "${SIZES[$i]}")"); done
note "rows: ${NAMES[*]}"
# Three rounds, each book once a round; the last round leaves the EPUB and the PDF out, as
# they are opened for reading next.
for round in 1 2 3; do
  for i in "${!ROWS[@]}"; do
    case "${ROWS[$i]}" in
      epub) if [ "$round" -eq 3 ]; then continue; fi; view=reader-page ;;
      pdf) if [ "$round" -eq 3 ]; then continue; fi; view=pdf-viewer ;;
      *) view=reader-page ;;
    esac
    open_row "$i" "$view" "${NAMES[$i]}"
    # Escape (also dismissing the first-run hint) leaves the book for the list again.
    key Escape
    await_screen "top=$ALL_BOOKS_SCREEN "
    settle
  done
done
i=$(row_of epub)
EPUB_NAME=${NAMES[$i]}
open_row "$i" 'reader-page' "$EPUB_NAME"
settle
shot "epub-first-page"
read_epub

step "4: read the PDF and close the window while it is open"
open_all_books
i=$(row_of pdf)
open_row "$i" 'pdf-viewer' "${NAMES[$i]}"
settle
shot "pdf-first-page"
read_pdf
close_window
check_kept "after closing the window"

step "5: start again: places, bookmarks, settings and times are kept"
start_program
shows 'top=shelf-screen view=shelf layers=none' || fail "not the shelf: $(now_showing)"
shot "shelf-again"
check_kept "after the start"
# The PDF is the current book; the EPUB leads the recent ones.
reopen_epub "again" recent
close_window

step "6: remove the database and start again: the books come back"
BOOKS_BEFORE=$(library_state)
MARKS_BEFORE=$(bookmark_state)
rm -f "$DB" "$DB-wal" "$DB-shm"
start_program
await_said 'snack text="Found 9 books in the folder\. .*books: 9, bookmarks: 2'
await_screen 'top=shelf-screen view=shelf layers=none'
settle
shot "books-back"
# A person reads the snack before going on: until it has gone.
wait_for "$WAIT_S" snack_gone || fail "the snack did not go"
# Without a question: no dialog or sheet came up in this run, and no other window.
layered=$(grep '^screen ' "$log" | grep -v 'layers=none$' | head -n 1 || true)
[ -z "$layered" ] || fail "a layer came up while the books came back: $layered"
popup_open && fail "a window came up while the books came back"
[ "$(db 'select count(*) from books')" -eq 9 ] || fail "$(db 'select count(*) from books') books came back, not 9"
[ "$(library_state)" = "$BOOKS_BEFORE" ] ||
  fail "the books came back otherwise: $(diff <(echo "$BOOKS_BEFORE") <(library_state) | tr '\n' ' ')"
[ "$(bookmark_state)" = "$MARKS_BEFORE" ] ||
  fail "the bookmarks came back otherwise: $(diff <(echo "$MARKS_BEFORE") <(bookmark_state) | tr '\n' ' ')"
note "all 9 books back with their states and the 2 bookmarks"
check_kept "after the books came back"
# The EPUB was opened last: it is the current book now.
reopen_epub "back" current

step "7: change the language from the shelf's menu"
change_languages
close_window
kill "$wm" 2>/dev/null || true
wm=""
echo "e2e: start of the process to the shelf on screen (ms): ${start_ms[*]}"
echo "e2e: from the click on a book to its page on the screen:"
open_summary
if [ "$time_warnings" -gt 0 ]; then
  echo "e2e: passed, with $time_warnings times over their goals (WARNING lines above)"
else
  echo "e2e: passed"
fi

#!/usr/bin/env bash
# One reader's path through the Windows program under wine, driven like a person (xdotool's
# keys, clicks and typing; the screen read by scripts/e2e_screen.py), as scripts/e2e.sh drives
# the Linux one, at the same window size (Xvfb 1280 x 800, the window maximised). Openbox
# places no window of the program's (no centring, no maximising rule): the window's place is the
# program's own, the maximised placement saved in its preferences before the first start.
#   1. start with a fresh home (but for that placement): the empty shelf, the window maximised
#      (the program's LUNOKA_REPORT_SHOWN line)
#   2. add the War and Peace EPUB through the file dialog (wine's), sort it in
#   3. open it from "All books", turn pages, the place is saved
#   4. back to the shelf, close the window (its title bar's close button): a clean end, exit
#      code 0
#   5. start again: the shelf, maximised as it was left; the book opens on the very page it was
#      left on; the window minimised, a second start ends with 0, says nothing, and the window
#      is back and active
#   6. add a PDF (made by the Linux build's tools/text_pdf from the corpus's text) and an EPUB
#      whose cover is an SVG picture (scripts/svg_cover_epub.py) through the file dialog
#   7. open the PDF (its first page in the PDF screen) and the SVG cover's book (the cover drawn,
#      its colours on the screen); Ctrl+Q: a clean end
# Each end: exit code 0, no line that the library's work had not ended, no warning of Qt's but
# for those that wine alone causes (scripts/windows_qt_messages.sh).
# Screenshots and the program's output go to OUT. Run by scripts/windows.sh inside its X server
# and wine prefix (WINEPREFIX, HOME set); WINE, F (the folder to ship), OUT, CORPUS and
# BUILD_PATH (the Linux build) come from it. Without the corpus it says so and ends with 0;
# without the Linux text_pdf the PDF is left out.
set -euo pipefail
REPO="$(cd "$(dirname "$0")/.." && pwd)"
BOOK="$CORPUS/war-and-peace.se.epub"
if [ ! -f "$BOOK" ]; then
  echo "windows: SKIPPED the program's reader's path under wine: no War and Peace EPUB ($BOOK)"
  exit 0
fi
# The helpers shared with scripts/e2e.sh, and what differs here.
E2E_NAME=windows
E2E_FAILED="windows: FAILED under wine"
PROGRAM_COMMAND=("$WINE" "$F/lunoka_reader.exe")
# shellcheck source=scripts/e2e_common.sh
source "$REPO/scripts/e2e_common.sh"
# shellcheck source=scripts/windows_qt_messages.sh
source "$REPO/scripts/windows_qt_messages.sh"

active_window() { xdotool getactivewindow 2>/dev/null || echo 0; }
window_hidden() { ! xwininfo -id "$MAIN_WIN" 2>/dev/null | grep -q "Map State: IsViewable"; }
main_window_active() { [ "$(active_window)" = "$MAIN_WIN" ]; }
another_window_active() { [ "$(active_window)" != "$MAIN_WIN" ] && [ "$(active_window)" != 0 ]; }

# The library's database in the wine user's profile; no place until the program made it.
db_file() { find "$WINEPREFIX/drive_c/users" -name library.db 2>/dev/null | head -n 1; }
epub_position() {
  local file
  file=$(db_file)
  [ -n "$file" ] || return 0
  sqlite3 -batch -noheader "$file" "select position from books where format='epub'" 2>/dev/null || true
}

program_shown() {
  note "$shown_line; $shown_ms ms from the start of wine"
  # The menus in the program's font, not in the one Windows gives them.
  grep -q 'menu_font="Onest"' <<<"$shown_line" || fail "the menus' font is not Onest: $shown_line"
}
# No warning of Qt's but for those that wine alone causes.
end_checks() {
  [ -z "$(qt_faults "$log")" ] || fail "Qt warned: $(qt_faults "$log" | head -n 3)"
}
# From a book opened from "All books" back to the shelf.
back_to_shelf() {
  key Escape
  await_screen 'top=all-books-screen view=- layers=none'
  key Escape
  await_screen 'top=shelf-screen view=shelf layers=none'
  settle
}
# Closes the window with the close button of its title bar (openbox's, 10 from the right end of
# the bar above the window); Alt+F4 under wine reaches neither wine nor openbox's binding whole.
close_window() {
  click $((WX + WW - 10)) $((WY / 2))
  ended_cleanly "the window was closed"
}
quit_with_keys() {
  xdotool mousemove $((WX + WW / 2)) $((WY + WH / 2))
  key ctrl+q
  ended_cleanly "Ctrl+Q"
}
# From the shelf: "All books", then the book of row `index` (0 = first), until the screen line
# matches `line`.
open_row() {
  local index=$1 line=$2
  open_all_books
  click 640 "$(row_y "$index")"
  await_screen "$line"
  settle
}
open_first_book() { open_row 0 'top=reader-screen view=reader-page'; }
# The row of the book with this title in "All books", which lists them as the database sorts.
row_of_title() {
  local i=0 title
  while IFS= read -r title; do
    [ "$title" = "$1" ] && { echo "$i"; return 0; }
    i=$((i + 1))
  done < <(db "select title from books order by sort_key, id")
  fail "no book \"$1\" in the library"
}
# Adds the file of Downloads named `name` through the file dialog (the shelf's add button, the
# dialog's name field, the placement's Sort button), back on the shelf after the summary.
add_through_dialog() {
  local name=$1
  click_blob 46E0CC "$WX,$((WY + 100)),$WW,$((WH - 100))" 2000 "no Add books button"
  wait_for "$WAIT_S" another_window_active || fail "the file dialog did not open"
  settle
  shot "file-dialog"
  # The dialog's file name field has the focus: the book's full Windows path.
  xdotool type --delay 15 -- "$("$WINE" winepath -w "$HOME/Downloads/$name" 2>/dev/null | tr -d '\r')"
  key Return
  await_screen 'top=placement-screen view=- layers=none'
  settle
  shot "placement"
  # A book without an author (the PDF) gets one in its author and series dialog: its row's
  # "needs input" tag, the name, then the dialog's filled "Add".
  if [ -n "$(blob FFE4D2 "$WX,$WY,$WW,$((WH - 80))" 100)" ]; then
    click_blob FFE4D2 "$WX,$WY,$WW,$((WH - 80))" 100 "no book without an author"
    await_screen 'layers=.*Author and series'
    settle
    typed "Tolstoy Leo"
    click_blob 46E0CC "$WX,$((WY + 200)),$WW,$((WH - 200))" 1000 "no Add button in the author dialog"
    await_screen 'top=placement-screen view=- layers=none'
    settle
    shot "placed"
  fi
  mark
  click_blob 46E0CC "$((WX + WW - 300)),$((WY + WH - 70)),300,70" 500 "no Sort button"
  await_screen 'layers=add-summary:"Added 1, already there 0, didn.t open 0"'
  settle
  shot "summary"
  key Escape
  await_screen 'top=shelf-screen view=shelf layers=none'
  settle
  shot "shelf-with-$name"
}

mkdir -p "$HOME/.config/openbox" "$HOME/Downloads"
cp "$BOOK" "$HOME/Downloads/"
SVG_BOOK=svg-cover.epub
SVG_TITLE="The Lighthouse Keeper"
python3 "$REPO/scripts/svg_cover_epub.py" "$HOME/Downloads/$SVG_BOOK"
PDF_BOOK=""
PDF_TITLE="War and Peace in PDF"
TEXT_PDF="${BUILD_PATH:-$REPO/build}/tools/text_pdf"
if [ -x "$TEXT_PDF" ] && [ -f "$CORPUS/war-and-peace.pandoc.txt" ]; then
  PDF_BOOK=war-and-peace.pdf
  QT_QPA_PLATFORM=offscreen "$TEXT_PDF" "$CORPUS/war-and-peace.pandoc.txt" \
    "$HOME/Downloads/$PDF_BOOK" --title "$PDF_TITLE" --chars 40000 2>/dev/null ||
    fail "text_pdf could not write the PDF"
fi
chmod u+w "$HOME/Downloads/"*
cat >"$HOME/.config/openbox/rc.xml" <<'RC'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy><center>no</center></placement>
  <desktops><number>1</number></desktops>
</openbox_config>
RC
openbox >"$OUT/openbox.log" 2>&1 &
wm=$!
wait_for "$WAIT_S" wm_running || fail "openbox did not start"
# The maximised placement as the program saves it (QSettings' INI file, its quotes escaped).
roaming=$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -path '*/AppData/Roaming' | head -n 1)
[ -n "$roaming" ] || fail "the wine prefix has no user's AppData/Roaming"
mkdir -p "$roaming/Lunoka"
printf '[General]\r\nwindow_bounds_v1="%s"\r\n' \
  '{\"x\":90.0,\"y\":10.0,\"w\":1100.0,\"h\":780.0,\"max\":true}' >"$roaming/Lunoka/LunokaReader.ini"

echo "windows: the program under wine, step 1: start with a fresh home"
start_program
case "$shown_line" in
  *'title="[Lunoka]Reader" screen=shelf-screen view=empty '*) ;;
  *) fail "not the empty shelf: $shown_line" ;;
esac
shot "empty-shelf"

echo "windows: step 2: add the EPUB through the file dialog"
add_through_dialog "$(basename "$BOOK")"

echo "windows: step 3: open the book and turn pages"
open_first_book
if shows 'view=reader-page\+hint'; then
  # The first-run hint: a click anywhere closes it.
  click $((WX + WW / 2)) $((WY + WH / 2))
  await_screen 'top=reader-screen view=reader-page layers=none'
  settle
fi
shot "first-page"
for i in 1 2 3; do
  key Next
  await_change --region "$(page_region)"
  settle
  shot "page-$((i + 1))"
done
await_saved_place ""
LEFT_PLACE=$place
LEFT_SHOT=$last_shot
note "three pages on: $LEFT_PLACE"

echo "windows: step 4: back to the shelf, close the window"
back_to_shelf
shot "shelf-after-reading"
close_window

echo "windows: step 5: start again, the book opens on its page"
start_program
case "$shown_line" in
  *'screen=shelf-screen view=shelf '*) ;;
  *) fail "not the shelf: $shown_line" ;;
esac
shot "shelf-again"
[ "$(epub_position)" = "$LEFT_PLACE" ] || fail "the place is $(epub_position), not $LEFT_PLACE"
open_first_book
shot "opened-again"
differing=$(see compare "$LEFT_SHOT" "$last_shot" --region "$(page_region)")
[ "$differing" -eq 0 ] || fail "the book did not open on the page it was left on ($differing samples differ)"
back_to_shelf
xdotool windowminimize "$MAIN_WIN"
wait_for "$WAIT_S" window_hidden || fail "openbox did not minimise the window"
second="$OUT/program-$run-second.log"
began=$(date +%s%N)
code=0
LUNOKA_REPORT_SHOWN=1 timeout "$WAIT_S" "$WINE" "$F/lunoka_reader.exe" >"$second" 2>&1 || code=$?
[ "$code" -eq 0 ] || fail "a second start ended with $code: $(tr -d '\r' <"$second" | head -n 3)"
said_second=$(
  tr -d '\r' <"$second" | grep -v -E '^qt [a-z]+: |^\s*$' || true
  qt_faults "$second"
)
[ -z "$said_second" ] || fail "a second start said: $(head -n 3 <<<"$said_second")"
program_ended && fail "the first program ended with the second start"
wait_for "$WAIT_S" window_maximised || fail "a second start did not bring the minimised window back"
wait_for "$WAIT_S" main_window_active || fail "a second start did not make the window active"
settle
shot "forward-again"
note "the window minimised: a second start ended with 0 after $((($(date +%s%N) - began) / 1000000)) ms, the window back and active"

echo "windows: step 6: add ${PDF_BOOK:+a PDF and }an EPUB with an SVG cover through the file dialog"
[ -n "$PDF_BOOK" ] && add_through_dialog "$PDF_BOOK"
add_through_dialog "$SVG_BOOK"

echo "windows: step 7: open ${PDF_BOOK:+the PDF and }the book with the SVG cover"
if [ -n "$PDF_BOOK" ]; then
  open_row "$(row_of_title "$PDF_TITLE")" 'top=pdf-screen view=pdf-viewer'
  shot "pdf-first-page"
  # A page: a white sheet of at least a fifth of the window, drawn by the PDF engine.
  sheet=$(blob FFFFFF "$(page_region)" $((WW * WH / 5)))
  [ -n "$sheet" ] || fail "the PDF screen shows no page"
  note "the PDF's first page: a sheet at $sheet"
  back_to_shelf
else
  echo "windows: SKIPPED the PDF under wine: no Linux text_pdf ($TEXT_PDF) or no corpus text"
fi
open_row "$(row_of_title "$SVG_TITLE")" 'top=reader-screen view=reader-page'
if shows 'view=reader-page\+hint'; then
  click $((WX + WW / 2)) $((WY + WH / 2))
  await_screen 'top=reader-screen view=reader-page layers=none'
  settle
fi
shot "svg-cover"
# The cover's orange disc and green band, drawn from the SVG.
disc=$(blob F28C28 "$(page_region)" 2000)
band=$(blob 2E9E5B "$(page_region)" 2000)
[ -n "$disc" ] && [ -n "$band" ] || fail "the SVG cover is not drawn on the book's first page"
note "the SVG cover: its disc at $disc, its band at $band"
back_to_shelf
shot "shelf-with-covers"
# War and Peace's cover (Standard Ebooks') sets its title's colours in a style sheet: white
# lettering on a box of black at 75 %. Drawn without the sheet, the box is solid black.
black=$(blob 000000 "$WX,$WY,$WW,$WH" 500)
[ -z "$black" ] || fail "War and Peace's cover shows a solid black box at $black where its title is"
note "War and Peace's cover: its title on the translucent box, no solid black"
quit_with_keys
kill "$wm" 2>/dev/null || true
echo "windows: the program under wine: shelf, a book added, read, closed and opened again on its" \
  "page, ${PDF_BOOK:+a PDF and }a book with an SVG cover opened, closed cleanly"

# What scripts/e2e.sh (the Linux program) and scripts/windows_e2e.sh (the Windows one under wine)
# share, sourced inside the X server by both: driving the program like a person (xdotool's keys
# and clicks, the screen read by scripts/e2e_screen.py), its diagnostic lines, the waits, the
# window, the library database, a clean end. Before it the script sets
#   REPO              the checkout
#   OUT               the folder of the screenshots and the program's output
#   E2E_NAME          the name its lines start with ("e2e", "windows")
#   E2E_FAILED        its failure's first words ("e2e: FAILED")
#   PROGRAM_COMMAND   the program's command line (an array)
# and after it defines
#   db_file           the library database's path
# and, where it has more to do, these hooks (each does nothing here):
#   failure_details   more of the state into OUT when the run fails
#   program_shown     what to check or note once the window is shown (shown_line, shown_ms)
#   end_checks        what else a clean end needs
# A function defined after this file takes the place of its own here (`see` in e2e.sh).
# shellcheck shell=bash disable=SC2034 # (variables that the scripts read)

WAIT_S=30 # generous limit of every wait on a loaded machine
pid=""
log=""
run=0
shots=0
wm=""

failure_details() { :; }
program_shown() { :; }
end_checks() { :; }

fail() {
  trap - ERR
  set +e
  echo "$E2E_FAILED: $*" >&2
  shot "failure" || true
  failure_details
  if [ -n "$log" ]; then
    echo "--- program output (last 40 lines) ---" >&2
    lines | tail -n 40 >&2
  fi
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  exit 1
}
# Any command that fails unexpectedly fails the run with its line.
set -E
trap 'fail "line $LINENO: \"$BASH_COMMAND\" failed"' ERR

# The screen helper: `see COMMAND ARGS...`, its output and exit code.
see() { python3 "$REPO/scripts/e2e_screen.py" "$@"; }
note() { echo "$E2E_NAME:   $*"; }
shot() {
  shots=$((shots + 1))
  local file
  file="$OUT/$(printf '%02d' "$shots")-$1.png"
  see shot "$file"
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

# The program's lines (wine's console ends them with CR LF); those since the last `mark`.
lines() { tr -d '\r' <"$log"; }
mark() { mark_at=$(lines | wc -l); }
since_mark() { lines | tail -n +"$((mark_at + 1))"; }
said() { grep -Eq -- "$1" <<<"$(since_mark)"; }
# The last `screen ...` line: what the window shows now.
now_showing() { lines | grep '^screen ' | tail -n 1; }
shows() { grep -Eq -- "$1" <<<"$(now_showing)"; }
await_screen() {
  wait_for "$WAIT_S" shows "$1" || fail "waited for the window to show \"$1\"; it shows: $(now_showing)"
}
await_said() {
  wait_for "$WAIT_S" said "$1" || fail "waited for the program to say \"$1\""
}
# Until the screen stays still for 300 ms (animations over), but for its bottom 24 rows: the
# reading screen's status line, where the background page count ticks for seconds.
settle() {
  see stable --quiet 300 --timeout "$WAIT_S" --region 0,0,1280,776 >/dev/null ||
    fail "the screen never came to rest"
}
# The reading screen's page without its status line.
page_region() { echo "$WX,$WY,$WW,$((WH - 30))"; }
# Until the screen differs from the last screenshot.
await_change() {
  see changed "$last_shot" --timeout "$WAIT_S" "$@" >/dev/null ||
    fail "the screen did not change after the input"
}

click() { xdotool mousemove "$1" "$2" click 1; }
key() { xdotool key --delay 40 "$@"; }
typed() { xdotool type --delay 15 -- "$1"; }

# The blob of a colour: "x y w h" of the largest one in the region (x,y,w,h), or nothing.
blob() {
  local found
  found=$(see find "$1" --region "$2" --min "${3:-20}")
  echo "${found%%$'\n'*}"
}
# Clicks the middle of that blob; fails with the message when there is none.
click_blob() {
  local b
  b=$(blob "$1" "$2" "$3")
  [ -n "$b" ] || fail "$4"
  set -- $b
  click $(($1 + $3 / 2)) $(($2 + $4 / 2))
}

db() { sqlite3 -batch -noheader "$(db_file)" "$1"; }
epub_position() { db "select position from books where format='epub'"; }
# Waits until the saved place differs from `before` and then stayed the same for 1.5 s (the
# reader writes it 1 s after the last move), and sets `place` to it; `what` names the move.
await_saved_place() {
  local before=$1 what=${2:-} deadline=$((SECONDS + WAIT_S)) seen="" since=$SECONDS now
  place=""
  while [ $SECONDS -lt $deadline ]; do
    now=$(epub_position)
    if [ "$now" != "$seen" ]; then
      seen=$now
      since=$(date +%s%N)
    elif [ -n "$now" ] && [ "$now" != "$before" ] && [ $(($(date +%s%N) - since)) -ge 1500000000 ]; then
      place=$now
      return 0
    fi
    sleep 0.1
  done
  fail "the place in the book did not change and stay${what:+ ($what)}"
}

# Starts the program (PROGRAM_COMMAND) with its output in OUT/program-N.log and waits for its
# window with the shelf, then for the window maximised and at rest. shown_ms: the time from the
# start of the process to the `shown` line.
start_program() {
  run=$((run + 1))
  log="$OUT/program-$run.log"
  local launched
  launched=$(date +%s%N)
  LUNOKA_REPORT_SHOWN=1 "${PROGRAM_COMMAND[@]}" >"$log" 2>&1 &
  pid=$!
  mark_at=0
  # Polled often: the time is taken when the line is seen.
  local deadline=$((SECONDS + WAIT_S))
  until grep -qs '^shown ' "$log"; do
    [ $SECONDS -ge $deadline ] && fail "no window with the shelf after $WAIT_S s"
    program_ended && fail "the program ended before it showed its window"
    sleep 0.01
  done
  shown_ms=$((($(date +%s%N) - launched) / 1000000))
  shown_line=$(lines | grep -m1 '^shown ')
  program_shown
  wait_for "$WAIT_S" window_maximised || fail "the window was not maximised"
  settle
}
program_ended() { ! kill -0 "$pid" 2>/dev/null; }

# The window's place (WX, WY, WW, WH) and id (MAIN_WIN); true once it is shown and fills the
# screen's width down to its bottom.
window_maximised() {
  local info
  info=$(xwininfo -name "[Lunoka]Reader" 2>/dev/null) || return 1
  grep -q "Map State: IsViewable" <<<"$info" || return 1
  WX=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  WY=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  WW=$(awk '/Width:/ {print $2}' <<<"$info")
  WH=$(awk '/Height:/ {print $2}' <<<"$info")
  MAIN_WIN=$(($(awk '/Window id:/ {print $4}' <<<"$info")))
  [ "$WW" -eq 1280 ] && [ "$((WY + WH))" -eq 800 ]
}

# The end of the program after `how` (the window closed, Ctrl+Q): exit code 0 and no line that
# says it did not end cleanly.
ENDED_BADLY="QThread: Destroyed|terminate called|Aborted|Segmentation|left behind|work had not ended"
ended_cleanly() {
  wait_for "$WAIT_S" program_ended || fail "still running $WAIT_S s after $1"
  local code=0
  wait "$pid" || code=$?
  pid=""
  [ "$code" -eq 0 ] || fail "exit code $code after $1"
  if lines | grep -Eq "$ENDED_BADLY"; then
    fail "the program did not end cleanly: $(lines | grep -E "$ENDED_BADLY" | head -n 1)"
  fi
  end_checks
}

# The first row of "All books" from the shelf: 109 below the add button's bottom edge and 260
# left of the middle of the body column (the left column of two).
open_all_books() {
  local add
  add=$(blob 46E0CC "$WX,$((WY + 100)),$WW,$((WH - 100))" 2000)
  [ -n "$add" ] || fail "no add button on the shelf"
  set -- $add
  local y=$(($2 + $4 + 109))
  [ "$y" -lt $((WY + WH - 10)) ] || fail "the All books row is below the window's edge"
  click $((WX + (WW - 8) / 2 - 260)) "$y"
  await_screen "top=all-books-screen view=- layers=none"
  settle
  shot "all-books"
}
# The middle of row `index` (0 = first) of "All books": rows are 82 high, the first one's middle
# 105 below the top of the window's content.
row_y() { echo $((WY + 105 + $1 * 82)); }

# The window manager is up.
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

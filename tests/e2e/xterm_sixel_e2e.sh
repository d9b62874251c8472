#!/usr/bin/env bash
# End-to-end test of the graph pages in a pixel terminal: torva in Debian's xterm started as a
# VT340 (sixel graphics) of 80 x 25 under a virtual X server of its own, typed into as a student
# would (xdotool), through one problem with equation 3 on VGA, answering Y to the graphs: a car
# braking to rest (U = 20, V = 0, T = 4, so A = -5).
# Screenshots of the xterm window are checked by xterm_shot_check.py: the title screen's bar and
# frame, page 1 and page 2 as images fitted to the window, and the text screen back without the
# image once Esc ends the pages. The program must then end with 0 when the student has finished.
# Usage: xterm_sixel_e2e.sh PATH_TO_torva DATA_DIR
#   PYTHON names the Python 3 interpreter (default python3).
#   SHOTS=DIR keeps a PNG of each checked screen in DIR; KEEP=1 keeps the working folder.
set -uo pipefail

torva=$(realpath "${1:?usage: $0 PATH_TO_torva DATA_DIR}")
data=${2:?usage: $0 PATH_TO_torva DATA_DIR}
here=$(cd "$(dirname "$0")" && pwd)
check="$here/xterm_shot_check.py"
work=$(mktemp -d)
mkdir -p "$work/run"
cp "$data"/* "$work/run/"
printf 4 > "$work/run/ScreenNo.TXT"

xvfb_pid=""
xterm_pid=""
cleanup() {
  [ -n "$xterm_pid" ] && kill "$xterm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$xterm_pid" ] && wait "$xterm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  if [ -n "${KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# Every wait is bounded, and all of them end 80 s after the start whatever each asks for.
budget_end=$(($(date +%s) + 80))
deadline() {
  local end=$(($(date +%s) + $1))
  echo $((end < budget_end ? end : budget_end))
}

# The X server picks a free display and names it on fd 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
end=$(deadline 10)
while [ ! -s "$work/display" ] && [ "$(date +%s)" -lt "$end" ]; do sleep 0.1; done
if [ ! -s "$work/display" ]; then
  echo "FAIL: the X server did not start"
  cat "$work/xvfb.log"
  exit 1
fi
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

# A font of known cell size where it is installed (xterm falls back to its default otherwise;
# the cell size is taken from the window in any case).
font=()
if command -v xlsfonts >/dev/null &&
  [ -n "$(xlsfonts -fn '-misc-fixed-medium-r-normal--20-200-75-75-c-100-iso10646-1' 2>/dev/null)" ]; then
  font=(-fn '-misc-fixed-medium-r-normal--20-200-75-75-c-100-iso10646-1')
fi
# A wide inner border: the window's pixel size that the program can read (TIOCGWINSZ) counts it,
# and cells worked out from it would be a pixel too tall, the page too tall for 24 rows.
# xterm logs what the program writes: the waits below look for texts there.
border=16
LANG=C.UTF-8 LC_ALL=C.UTF-8 xterm -ti vt340 -geometry 80x25 -b "$border" "${font[@]}" \
  -l -lf "$work/out.log" \
  -e sh -c 'cd "$1/run" && "$2" 2>"$1/stderr"; echo $? >"$1/rc"' sh "$work" "$torva" \
  >"$work/xterm.log" 2>&1 &
xterm_pid=$!

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
finish() {
  if [ -s "$work/stderr" ]; then
    echo "---- torva's standard error ----"
    head -c 4000 "$work/stderr"
  fi
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all xterm checks passed"
  exit 0
}

wid=$(timeout 10 xdotool search --sync --pid "$xterm_pid" 2>/dev/null | head -n 1)
if [ -z "$wid" ]; then
  fail "no xterm window"
  cat "$work/xterm.log"
  finish
fi
# Keys go to the window under the pointer (there is no window manager).
xdotool mousemove --window "$wid" 40 40
read -r win_width win_height < <(xdotool getwindowgeometry --shell "$wid" |
  sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | tr '\n' ' ')
cell_width=$(((win_width - 2 * border) / 80))
cell_height=$(((win_height - 2 * border) / 25))

# Waits up to `seconds` for `text` in what the program wrote since the last `mark`.
mark=0
set_mark() { mark=$(stat -c %s "$work/out.log" 2>/dev/null || echo 0); }
wait_text() {
  local text=$1 end
  end=$(deadline "${2:-15}")
  while [ "$(date +%s)" -lt "$end" ]; do
    tail -c +$((mark + 1)) "$work/out.log" 2>/dev/null | grep -aqF -- "$text" && return 0
    [ -s "$work/rc" ] && break
    sleep 0.1
  done
  return 1
}

shot=0
# Takes screenshots until `check` passes, for up to 15 s (xterm may still be drawing).
wait_screen() {
  local name=$1 end out
  end=$(deadline 15)
  shot=$((shot + 1))
  while :; do
    if import -window "$wid" -depth 8 "$work/shot.ppm" 2>/dev/null &&
      out=$("${PYTHON:-python3}" "$check" "$work/shot.ppm" "$name" "$cell_width" "$cell_height" "$border" 2>&1); then
      [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && import -window "$wid" "$SHOTS/$shot-$name.png"
      return 0
    fi
    if [ "$(date +%s)" -ge "$end" ]; then
      fail "screen '$name': $out"
      [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && import -window "$wid" "$SHOTS/$shot-$name.png"
      return 1
    fi
    sleep 0.3
  done
}

# One key at a time, a little apart: an Esc closely followed by another key reads as Alt+key.
keys() {
  local k
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.15
  done
}

wait_text "SPACEBAR" || { fail "the title screen did not appear"; finish; }
wait_screen title
set_mark
keys space space Return n 2 y 2 0 Return y 0 Return n y 4 Return n Down Down Return
wait_text "WORKING" || { fail "the working pad did not appear"; finish; }
set_mark
keys Escape
wait_text "Answer" || { fail "no answer asked for after Esc on the working pad"; finish; }
set_mark
keys 2 Return
wait_text "graphs" || { fail "graphs not offered"; finish; }
keys y
wait_screen page1
keys space
wait_screen page2
set_mark
keys Escape
wait_text "finished" || fail "no question whether the student has finished"
wait_screen text
keys y
end=$(deadline 10)
while [ ! -s "$work/rc" ] && [ "$(date +%s)" -lt "$end" ]; do sleep 0.1; done
rc=$(cat "$work/rc" 2>/dev/null)
[ "$rc" = "0" ] || fail "torva ended with '${rc:-nothing}', not 0"
finish

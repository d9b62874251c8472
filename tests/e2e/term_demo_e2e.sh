#!/usr/bin/env bash
# End-to-end test of the terminal front end: the demo program in a tmux pane of 80 x 25, on a
# tmux server of its own. Checks glyphs, colours, keys, resize, the bell, a pause that keeps
# keys, the character-art graphics page, Ctrl+C ending with 130 and the shell's screen given back.
# Usage: term_demo_e2e.sh PATH_TO_term_demo   (KEEP=1 leaves its tmux server running to look at)
set -uo pipefail

demo=${1:?usage: $0 PATH_TO_term_demo}
socket="termfe-e2e-$$"
work=$(mktemp -d)
T() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  [ -n "${KEEP:-}" ] || T kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  echo "---- screen ----"
  T capture-pane -t e2e:0 -p 2>/dev/null
  echo "----------------"
  failures=$((failures + 1))
}

# Waits up to 5 s for the command to succeed.
wait_until() {
  for _ in $(seq 50); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Whether the pane's text (with -e: its escape sequences) matches `pattern`, and a wait for it.
pane_has() { T capture-pane -t e2e:0 -p ${2:-} -S - 2>/dev/null | grep -q -- "$1"; }
wait_for() { wait_until pane_has "$1" "${2:-}"; }

# The row of keys read, wherever the screen stands (centred in a larger window).
keys_row() { T capture-pane -t e2e:0 -p | grep -m1 '^ *Keys:' | sed 's/^ *//; s/ *$//'; }

# The bytes the demo has read (its read calls: while it waits for keys, only the terminal's
# input), and whether it has read past `count`.
demo_reads() {
  local pid
  pid=$(pgrep -P "$(T display-message -t e2e:0 -p '#{pane_pid}')" | head -1)
  awk '/^rchar:/ { print $2 }' "/proc/$pid/io" 2>/dev/null || echo 0
}
reads_past() { [ "$(demo_reads)" -gt "$1" ]; }

# The bells rung so far, and whether there are at least `count`.
bell_count() { wc -l <"$work/bells" 2>/dev/null || echo 0; }
bells_at_least() { [ "$(bell_count)" -ge "$1" ]; }

T new-session -d -s e2e -x 80 -y 25 \
  "env LANG=C.UTF-8 TERM=tmux-256color '$demo'; echo \$? > '$work/rc'; sleep 600"
T set-option -g monitor-bell on
T set-option -g bell-action any
T set-hook -g alert-bell "run-shell 'echo bell >> $work/bells'"
T new-window -d -t e2e  # the demo's window is not the current one, so its bells are alerts

wait_for "Press a key" || fail "the demo did not start"

# The cursor stands where the console's cursor is: after "Press a key: " on row 25.
[ "$(T display-message -t e2e:0 -p '#{cursor_x},#{cursor_y}')" = "13,24" ] ||
  fail "cursor at $(T display-message -t e2e:0 -p '#{cursor_x},#{cursor_y}'), not 13,24"

# Glyphs of code page 437, the control range included.
wait_for "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼" || fail "control-range glyphs"
wait_for "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■" || fail "Greek and maths glyphs"
wait_for "╔════════╗" || fail "double-line frame"
wait_for "║ ΔV=½²  ║" || fail "formula glyphs"

# Colours: yellow (DOS 14) is bright yellow, ANSI 11; a blue background (DOS 1) is ANSI 4.
T capture-pane -t e2e:0 -p -e | sed -n 1p | grep -q $'\e\\[93m' || fail "yellow title"
T capture-pane -t e2e:0 -p -e | sed -n 4p | grep -q $'\e\\[44m' || fail "blue background"
T capture-pane -t e2e:0 -p -e | grep -q $'\e\\[5m' || fail "blink attribute"

# Keys: F1, a lone Esc, Shift+F6, Up, Home, End, Alt+Q, Ctrl+S, Backspace, Enter, é.
for k in F1 Escape S-F6 Up Home End M-q C-s BSpace Enter; do
  T send-keys -t e2e:0 "$k"
  sleep 0.15
done
T send-keys -t e2e:0 -l "é"
expected="Keys: 00 3B 1B 00 59 00 48 00 47 00 4F 00 10 13 08 0D 82"
wait_for "$expected" || fail "keys: expected '$expected', got '$(keys_row)'"

# Resize: too small shows the notice and drops keys; large enough again repaints.
T resize-window -t e2e:0 -x 60 -y 20
wait_for "Please enlarge this window" || fail "no notice in a small window"
before=$(demo_reads)
T send-keys -t e2e:0 x
wait_until reads_past "$before" || fail "the key typed in the small window was not read"
T resize-window -t e2e:0 -x 100 -y 30
wait_for "Terminal front end demo" || fail "no repaint after enlarging"
[ "$(keys_row)" = "$expected" ] || fail "a key typed in the small window arrived: '$(keys_row)'"
# Centred in a larger window: 100 x 30 puts the screen 2 rows down and 10 columns in.
[ "$(T capture-pane -t e2e:0 -p | sed -n 3p | cut -c1-10 | tr -d ' ')" = "" ] &&
  T capture-pane -t e2e:0 -p | sed -n 3p | cut -c11- | grep -q "Terminal front end demo" ||
  fail "the screen is not centred in 100 x 30"

T resize-window -t e2e:0 -x 80 -y 25

# The three-tone beep rings the bell once: its bell, and no other by the end of the pause below
# (the beep is long over by then).
T send-keys -t e2e:0 b
wait_until bells_at_least 1 || fail "no bell for a beep"

# A pause keeps the keys typed meanwhile.
T send-keys -t e2e:0 s
wait_for "sleeping" || fail "no pause"
T send-keys -t e2e:0 1 2
wait_for "62 73 31 32" || fail "keys typed during the pause were lost: '$(keys_row)'"
bells=$(bell_count)
[ "$bells" -eq 1 ] || fail "bells for one beep: $bells"

# Graphics page as character art: the lines in braille, the texts readable.
T send-keys -t e2e:0 g
wait_for "Displacement against time" || fail "graphics page text"
wait_for "⠉⠉⠉⠉" || fail "graphics page lines"
T send-keys -t e2e:0 z
wait_for "00h   ☺" || fail "text screen not back after the graphics page"

# Ctrl+C ends with 130; the shell's screen comes back without the last frame, with the
# program's output.
T send-keys -t e2e:0 C-c
for _ in $(seq 50); do [ -s "$work/rc" ] && break; sleep 0.1; done
[ "$(cat "$work/rc" 2>/dev/null)" = "130" ] || fail "exit code after Ctrl+C: $(cat "$work/rc" 2>/dev/null)"
screen=$(T capture-pane -t e2e:0 -p -S -)
grep -q "Terminal front end demo" <<<"$screen" && fail "the last screen was painted after Ctrl+C"
grep -q "term_demo ended with code 130" <<<"$screen" || fail "the output after the end is missing"

# Ctrl+Z suspends to the shell; fg brings the screen back.
T new-session -d -s job -x 80 -y 25 "env -i PATH=/usr/bin:/bin TERM=tmux-256color LANG=C.UTF-8 PS1='$ ' bash --norc -i"
sleep 0.3
T send-keys -t job "'$demo'" Enter
job_has() {
  for _ in $(seq 50); do
    T capture-pane -t job -p | grep -q -- "$1" && return 0
    sleep 0.1
  done
  return 1
}
job_has "Press a key" || fail "demo did not start under the shell"
T send-keys -t job C-z
job_has "Stopped" || fail "Ctrl+Z did not suspend"
T send-keys -t job "fg" Enter
job_has "Terminal front end demo" || fail "no repaint after fg"
T send-keys -t job F3
job_has "Keys: 00 3D" || fail "keys after resuming"
T send-keys -t job q
job_has "term_demo ended with code 0" || fail "no normal end after resuming"
T send-keys -t job "stty -a | tr ' ' '\\n' | grep -cxE 'icanon|echo|isig|ixon|icrnl'" Enter
job_has "^5$" || fail "terminal modes not restored"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all terminal checks passed"

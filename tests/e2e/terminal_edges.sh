#!/usr/bin/env bash
# The console's edges on real terminals:
#  (a) TERM=dumb on a pty: nothing is drawn, not one escape byte, while the
#      stop report and "Hit any key" still appear, and a normal run writes
#      its one closing line, what it counted, first and resumed (the same
#      run with TERM=xterm draws, so the pty is one the program draws on);
#  (b) a key pressed during the stop's pause is consumed: the shell that
#      reads right after the run gets nothing (a key pressed after the run
#      does reach it);
#  (c) Ctrl+C in the middle of a drawn run ends it with status 130 and
#      leaves the terminal sane: cursor visible, the shell's next text in
#      the terminal's own colours.
source "$(dirname "$0")/lib.sh"

need_tools tmux python3

export LANG=C.UTF-8
# A tmux server of its own for each pane, all ended at exit.
panes=0
socket=""
trap 'for ((n = 1; n <= panes; n++)); do tmux -L "clogstat-edges-$$-$n" kill-server 2>/dev/null || true; done
  rm -rf "$drive"' EXIT
printf 'set -g status off\n' >"$drive/tmux.conf"
tmx() { tmux -L "$socket" -f "$drive/tmux.conf" -u "$@"; }
excerpt="$(dirname "$0")/../../sample/SF/WORK/CALLERS.LOG"

# A board on its own drive C:; the display folder is there or missing.
make_board() {  # board display
  mkdir -p "$1/SF/WORK"
  cp "$excerpt" "$1/SF/WORK/CALLERS.LOG"
  [ "$2" = missing ] || mkdir -p "$1/SF/DISPLAY"
}

# Runs clogstat on a pty of its own, standard input included; writes every
# byte it sent to the terminal to $1/pty and returns its exit status.
run_on_pty() {  # board TERM
  python3 - "$1" "$2" "$clogstat" <<'EOF'
import os, pty, sys
board, term, clogstat = sys.argv[1:]
pid, master = pty.fork()
if pid == 0:
    os.chdir(board)
    env = dict(os.environ, TERM=term, CLOGSTAT_DRIVE_C=board)
    os.execve(clogstat, [clogstat], env)
shown = b""
while True:
    try:
        data = os.read(master, 65536)
    except OSError:
        break
    if not data:
        break
    shown += data
open(os.path.join(board, "pty"), "wb").write(shown)
_, status = os.waitpid(pid, 0)
sys.exit(os.waitstatus_to_exitcode(status))
EOF
}

# (a)
for display in here missing; do
  board="$drive/dumb-$display"
  make_board "$board" "$display"
  status=0
  run_on_pty "$board" dumb || status=$?
  grep -q -a $'\x1b' "$board/pty" && fail "(a) display $display: an escape byte with TERM=dumb"
  if [ "$display" = here ]; then
    expect_eq "$status" 0 "(a) exit status"
    bulletins="bulletins $board/SF/DISPLAY/BULLET8.BBS and $board/SF/DISPLAY/BULLET8.CLR"
    expect_eq "$(cat -v "$board/pty")" \
      "clogstat: counted 398 callers and 346 connections; 398 callers in all; $bulletins^M" \
      "(a) the terminal after a normal run"
    run_on_pty "$board" dumb || fail "(a) the resumed run"
    expect_eq "$(cat -v "$board/pty")" \
      "clogstat: counted 0 callers and 0 connections; 398 callers in all; $bulletins^M" \
      "(a) the terminal after a resumed run"
  else
    expect_eq "$status" 1 "(a) exit status of a stop"
    grep -q -a "^Path not found in line No line number" "$board/pty" || fail "(a) no stop report"
    grep -q -a "^Hit any key to return to system" "$board/pty" || fail "(a) no pause"
  fi
done
board="$drive/xterm"
make_board "$board" here
run_on_pty "$board" xterm || fail "(a) the run with TERM=xterm"
grep -q -a $'\x1b' "$board/pty" || fail "(a) TERM=xterm drew nothing: the pty shows no drawing"

# Runs a command in a fresh 80x25 pane; the pane stays open afterwards.
open_pane() {  # command
  [ -z "$socket" ] || tmx kill-server 2>/dev/null || true
  panes=$((panes + 1))
  socket="clogstat-edges-$$-$panes"
  tmx new-session -d -s run -x 80 -y 25 "$1; exec sleep 600"
}
pane_shows() { [[ "$(tmx capture-pane -p -t run)" == *"$1"* ]]; }

# (b) The key comes while the pause waits, or, to show that the shell's
# read would see a key left over, after the run has ended.
for when in "in the pause" "after the run"; do
  board="$drive/key-${when// /-}"
  make_board "$board" missing
  open_pane "cd '$board' && CLOGSTAT_DRIVE_C='$board' '$clogstat'; echo \$? >'$board/status';
    read -r -t 2 -n 1 key; echo \"[\$key]\" >'$board/after'"
  if [ "$when" = "in the pause" ]; then
    wait_until "(b) the pause" pane_shows "Hit any key"
    tmx send-keys -t run -l q
  else
    wait_until "(b) the run" test -s "$board/status"
    tmx send-keys -t run -l q
  fi
  wait_until "(b) the shell's read" test -s "$board/after"
  expect_eq "$(<"$board/status")" 1 "(b) $when: exit status"
  expected="[]"
  [ "$when" = "in the pause" ] || expected="[q]"
  expect_eq "$(<"$board/after")" "$expected" "(b) a key pressed $when: what the shell read"
done

# (c) A log that takes a while; the run is held (SIGSTOP) once it reads the
# log, so that Ctrl+C surely comes while it works. It holds itself before
# the program starts, so that it is found however fast the scan is; then
# nothing but shell builtins watch for the log to be open.
board="$drive/interrupted"
make_board "$board" here
"$loggen" --seed 5 --size $((256 * 1024 * 1024)) --output "$board/SF/WORK/CALLERS.LOG" >/dev/null
open_pane "cd '$board' && CLOGSTAT_DRIVE_C='$board' sh -c 'kill -STOP \$\$ && exec \"\$0\"' '$clogstat';
  echo \$? >'$board/status'; printf 'after'"
shell=$(tmx display -p -t run '#{pane_pid}')
pid=""
until [ -n "$pid" ]; do pid=$(pgrep -P "$shell" || true); done
until [ "$(ps -o stat= -p "$pid" | cut -c1)" = T ]; do :; done
reads_log() {
  local fd
  for fd in /proc/"$pid"/fd/*; do [ "$fd" -ef "$board/SF/WORK/CALLERS.LOG" ] && return 0; done
  return 1
}
kill -CONT "$pid"
until reads_log; do kill -0 "$pid" 2>/dev/null || fail "(c) the run ended before it was caught"; done
kill -STOP "$pid"
# The held run lets go only once the terminal has turned the key into a
# SIGINT that waits for it.
interrupt_waits() {
  local mask
  mask=$(sed -n 's/^ShdPnd:[[:space:]]*//p' /proc/"$pid"/status 2>/dev/null)
  [ -n "$mask" ] && (((16#$mask & 2) != 0))
}
# A tmux server on a loaded machine has once let a key go by: the key is
# sent again every 2 s, for 30 s at most.
press_ctrl_c() {
  local presses tries
  for ((presses = 0; presses < 15; presses++)); do
    tmx send-keys -t run C-c
    for ((tries = 0; tries < 100; tries++)); do
      interrupt_waits && return 0
      sleep 0.02
    done
  done
  fail "(c) Ctrl+C at the run: no SIGINT waits after 15 presses in 30 s"
}
press_ctrl_c
kill -CONT "$pid"
wait_until "(c) the run" test -s "$board/status"
expect_eq "$(<"$board/status")" 130 "(c) exit status"
wait_until "(c) the shell's text after the run" pane_shows after
# The colours in force where the shell's text stands, from the SGR
# sequences before it ("-" for the terminal's own).
colours=$(tmx capture-pane -p -e -t run | py -c '
import sys
from lib import colours_before
screen = sys.stdin.read()
if "after" not in screen:
    sys.exit("nothing")
print(colours_before(screen, "after"))') || fail "(c) the shell wrote nothing after the run"
expect_eq "$colours" "-/-" "(c) the colours of the shell's text after the run"
expect_eq "$(tmx display -p -t run '#{cursor_flag}')" 1 "(c) cursor visible"
[ -z "$(find "$board/SF" -name '*.clogstat-*')" ] || fail "(c) a temporary file stayed"
echo "terminal_edges: all cases passed"

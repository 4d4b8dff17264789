#!/usr/bin/env bash
# The console on a real terminal: clogstat runs in an 80x25 tmux pane and the
# pane is read back cell by cell with its colours.
#  (a) a board whose display directory is missing: the run stops after the
#      scan, and the box, the title lines and the progress panel stay on the
#      screen with the stop report at the cursor (first pass and restarted
#      pass); the line on standard error and the prompt come below the
#      drawing, in a pane of 30 rows;
#  (b) a normal run leaves the screen cleared in light grey on black, with
#      one line on standard error at its top: what the run counted;
#  (c) control bytes in the dates of the log show as their pictures and never
#      move the cursor, ring, or change a mode of the terminal.
source "$(dirname "$0")/lib.sh"

need_tools tmux python3

export LANG=C.UTF-8
socket=""
panes=0
trap '[ -z "$socket" ] || tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$drive"' EXIT
cat >"$drive/tmux.conf" <<'EOF'
set -g status off
set -g monitor-bell on
set -g bell-action any
EOF
tmx() { tmux -L "$socket" -f "$drive/tmux.conf" -u "$@"; }

# A board on its own drive C:, with the display directory given.
make_board() {
  local board=$1 display=$2
  mkdir -p "$board/SF/WORK"
  printf '0000000\r\nTest Board\r\nC:\\SF\\WORK\r\nC:\\SF\\%s\r\nBULLET8.BBS\r\nBULLET8.CLR\r\n' \
    "$display" >"$board/SF/WORK/CLOGSTAT.CFG"
}
zero_state() { printf ' 0 \r\n%.0s' {1..19} >"$1/SF/WORK/CLOGHIST.DAT"; }
# A log whose header carries the start date $2 and whose callers 1041 to 1043
# call on 06-01-94, 06-01-94 and the date $3 (8 bytes each, any bytes).
make_log() {
  local log=$1/SF/WORK/CALLERS.LOG
  printf 'SPITFIRE v3.40 Callers Log         Log Started: %s\r\n' "$2" >"$log"
  local number date
  for number in 1041 1042 1043; do
    date='06-01-94'
    [ "$number" = 1043 ] && date=$3
    printf 'Caller #%s\r\nWalt Olsen called at 06:15:17 on %s (Node 1) Speed: 2400 bps\r\n' \
      "$number" "$date" >>"$log"
    printf 'Bulletin #3 viewed\r\nWalt Olsen logged off at 06:41:03 after 25 min\r\n%s\r\n' \
      "$(printf -- '-%.0s' {1..79})" >>"$log"
  done
}

# Runs clogstat on the board in a fresh pane of 80 x $rows (standard input and output
# the terminal, as a sysop starts it) and leaves the pane open afterwards;
# sets $status and writes the pane, with its colours, to $board/pane.
run_in_pane() {
  local board=$1
  # A server of its own for each pane: a new session never meets the last
  # server while it is still going away.
  [ -z "$socket" ] || tmx kill-server 2>/dev/null || true
  panes=$((panes + 1))
  socket="clogstat-e2e-$$-$panes"
  rm -f "$board/go" "$board/status"
  tmx new-session -d -s run -x 80 -y "$rows" \
    "while [ ! -e '$board/go' ]; do sleep 0.05; done; cd '$board' &&
     CLOGSTAT_DRIVE_C='$board' '$clogstat'; echo \$? >'$board/status'; exec sleep 600"
  tmx set-hook -g alert-bell "run-shell 'touch $board/bell'"
  tmx select-pane -t run -T before
  expect_eq "$(tmx display -p -t run '#{pane_width}x#{pane_height}')" "80x$rows" "pane size"
  touch "$board/go"
  wait_until "the end of clogstat" test -s "$board/status"
  status=$(<"$board/status")
  # tmux may still be reading what the run wrote: the pane is read once two
  # looks in a row agree.
  tmx capture-pane -p -e -N -t run >"$board/pane"
  for ((waited = 0; waited < 50; waited++)); do
    sleep 0.05
    tmx capture-pane -p -e -N -t run >"$board/pane.again"
    cmp -s "$board/pane" "$board/pane.again" && break
    mv "$board/pane.again" "$board/pane"
  done
  tmx display -p -t run '#{pane_title} alt=#{alternate_on} insert=#{insert_flag} keypad=#{keypad_flag} origin=#{origin_flag} wrap=#{wrap_flag} cursor=#{cursor_flag} at=#{cursor_x},#{cursor_y} bell=#{window_bell_flag}' \
    >"$board/modes"
}

# Checks the captured pane against expectations, one per line:
#   ROW COLUMN COLOURS TEXT   the text from that cell on, in those colours
#   ROW COLUMN COLOURS ~REGEX the same, the text from there matching a pattern
# COLOURS is "fg/bg" in SGR codes (93/44 is yellow on blue), or "-" for any.
# TEXT is UTF-8 with the escapes of printf (\u2554 ...).
check_pane() {
  py - "$1" "$2" <<'EOF'
import re, sys
from lib import pane_cells

# The pane holds more than the 25 rows of the drawing: after a stop the
# report and the prompt come below it.
screen = pane_cells(open(sys.argv[1], encoding="utf-8").read(), rows=30)
failures = 0
for expectation in open(sys.argv[2], encoding="utf-8").read().splitlines():
    row, column, colours, text = expectation.split(" ", 3)
    row, column = int(row), int(column)
    text = text.encode().decode("unicode_escape")
    rest = "".join(c for c, _ in screen[row - 1][column - 1:])
    if text.startswith("~"):
        match = re.match(text[1:], rest)
        shown = match.group(0) if match else rest.rstrip()
        ok = match is not None
    else:
        shown = rest[:len(text)]
        ok = shown == text
    got = screen[row - 1][column - 1:column - 1 + len(shown)]
    if colours != "-":
        ok = ok and all(k == colours for _, k in got)
    if not ok:
        failures += 1
        print(f"FAIL: row {row} column {column}: expected [{text}] in {colours}, got [{shown}] in "
              + ",".join(sorted({k for _, k in got})), file=sys.stderr)
sys.exit(1 if failures else 0)
EOF
}

# What the title screen and the panel show for the log of make_log.
box_expectations() {
  local top="\u2554$(printf '\\u2550%.0s' {1..74})\u2557"
  local sep="\u2560$(printf '\\u2550%.0s' {1..74})\u2563"
  printf '%s\n' \
    "1 1 93/44  $top " \
    "2 1 93/44  \u2551                  Quillon Board Activity Chart Generator                  \u2551 " \
    "3 1 93/44  \u2551$(printf ' %.0s' {1..74})\u2551 " \
    "4 31 93/44 For SpitFire v3.40" \
    "6 27 93/44 Written by: Quillon Design" \
    "8 6 93/44 clogstat 1.0 \u25a0 Callers Log Statistics \u25a0 Quillon Design \u25a0 Free to use" \
    "8 74 93/44    \u2551 " \
    "10 1 93/44  $sep " \
    "13 1 93/44  $sep " \
    "21 1 93/44  \u2560\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2557" \
    "22 1 93/44  \u2551 " \
    "22 4 93/44 ~[0-2][0-9]:[0-5][0-9]:[0-5][0-9]" \
    "22 12 93/44  \u2551" \
    "23 1 93/44  \u255a\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2569$(printf '\\u2550%.0s' {1..63})\u255d " \
    "11 1 93/44  \u2551 Starting Date:  " \
    "11 32 93/44 Starting Caller #" \
    "11 49 92/44  1041 " \
    "11 60 93/44 PROCESSED:" \
    "12 1 93/44  \u2551 Last Date:      " \
    "12 32 93/44  Current Caller #" \
    "12 49 92/44  1043 " \
    "12 62 96/44 [ 2 ]"
}

# The stop report at the cursor, which the last date left at row 13,
# column 1, in the colours in force; "Hit any key" since both standard
# streams are the terminal; the box below it whole; below the drawing, in
# the terminal's colours, the line on standard error that names the missing
# bulletin, DOS path and host path (board $1).
report_expectations() {
  printf '%s\n' \
    "14 1 93/44 ~Path not found in line No line number in module CLOG_108 at address [0-9A-F]{4}:[0-9A-F]{4}" \
    "16 1 93/44 Hit any key to return to system" \
    "17 1 93/44  \u2560\u2550\u2550" \
    "26 1 -/- clogstat: Path not found: C:\\\\SF\\\\NOSUCHDIR\\\\BULLET8.BBS (${1:0:25}"
}

# (a) The display directory does not exist; first pass, then restarted pass.
rows=30
for pass in first restarted; do
  board="$drive/$pass"
  make_board "$board" NOSUCHDIR
  make_log "$board" 06-01-94 06-02-94
  [ "$pass" = first ] && zero_state "$board"
  run_in_pane "$board"
  expect_eq "$status" 1 "(a) $pass pass: exit status of a stopped run"
  outside=37/40
  [ "$pass" = restarted ] && outside=93/44
  {
    box_expectations
    echo "11 20 92/44 06-01-94"
    echo "12 20 92/44 06-02-94"
    report_expectations "$board"
    for row in 1 5 9 18 23; do echo "$row 79 $outside   "; done
    echo "24 1 $outside $(printf ' %.0s' {1..80})"
    echo "25 1 37/40 $(printf ' %.0s' {1..80})"
  } >"$board/expected"
  check_pane "$board/pane" "$board/expected" || fail "(a) $pass pass: the screen after the stop"
  [ -s "$board/SF/WORK/CLOGHIST.DAT" ] || fail "(a) $pass pass: state not saved"
done

# (b) A normal run: the first caller of the log starts the total.
rows=25
board="$drive/normal"
make_board "$board" DISPLAY
mkdir -p "$board/SF/DISPLAY"
make_log "$board" 06-01-94 06-02-94
run_in_pane "$board"
expect_eq "$status" 0 "(b) exit status"
line="clogstat: counted 2 callers and 3 connections; 2 callers in all; bulletins \
$board/SF/DISPLAY/BULLET8.BBS and $board/SF/DISPLAY/BULLET8.CLR"
taken=$(((${#line} + 79) / 80))
{
  for ((row = 1; row <= taken; row++)); do echo "$row 1 37/40 ${line:$(((row - 1) * 80)):80}"; done
  for ((row = taken + 1; row <= 25; row++)); do echo "$row 1 37/40 $(printf ' %.0s' {1..80})"; done
} >"$board/expected"
check_pane "$board/pane" "$board/expected" || fail "(b) the screen after a normal run"
[[ "$(<"$board/modes")" == *" at=0,$taken "* ]] || fail "(b) cursor not below the line: $(<"$board/modes")"
[ -s "$board/SF/DISPLAY/BULLET8.BBS" ] || fail "(b) no plain bulletin"

# (c) Control bytes in the start date and in the last date: each pair of
# 8-byte dates, with the pictures they must show as.
hostile=(
  '\a\b\t\f\033[2J'       '\u2022\u25d8\u25cb\u2640\u2190[2J'
  '\033[?1049h'           '\u2190[?1049h'
  '\033[5;5H\016\a'       '\u2190[5;5H\u266b\u2022'
  '\033c\033]0;X\a'       '\u2190c\u2190]0;X\u2022'
  '\033[4h\033=\177\233'  '\u2190[4h\u2190=\u2302\u00a2'
  '\033[?25l\0337'        '\u2190[?25l\u21907'
)
rows=30
for ((i = 0; i < ${#hostile[@]}; i += 4)); do
  board="$drive/hostile$i"
  make_board "$board" NOSUCHDIR
  zero_state "$board"
  make_log "$board" "$(printf "${hostile[i]}")" "$(printf "${hostile[i + 2]}")"
  run_in_pane "$board"
  expect_eq "$status" 1 "(c) exit status"
  {
    box_expectations
    echo "11 20 92/44 ${hostile[i + 1]}"
    echo "12 20 92/44 ${hostile[i + 3]}"
    report_expectations "$board"
  } >"$board/expected"
  check_pane "$board/pane" "$board/expected" || fail "(c) dates ${hostile[i]} and ${hostile[i + 2]}"
  # The cursor stands below the line on standard error, which fills whole rows.
  line="clogstat: Path not found: C:\\SF\\NOSUCHDIR\\BULLET8.BBS ($board/SF/NOSUCHDIR/BULLET8.BBS)"
  expect_eq "$(<"$board/modes")" \
    "before alt=0 insert=0 keypad=0 origin=0 wrap=1 cursor=1 at=0,$((25 + (${#line} + 79) / 80)) bell=0" \
    "(c) terminal modes after dates ${hostile[i]} and ${hostile[i + 2]}"
  [ ! -e "$board/bell" ] || fail "(c) the terminal rang"
done
echo "console_tmux: all cases passed"

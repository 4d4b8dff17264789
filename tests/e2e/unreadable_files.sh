#!/usr/bin/env bash
# What the host's world does to a board never passes for a good night: a
# FIFO, a device or a directory where a file should be stops the run at
# once; a log on a drive that is not mapped stops it with the state as it
# was; a state file cut short is kept as CLOGHIST.BAD; a missing log and a
# log saved with Unix line ends are named on standard error.
source "$(dirname "$0")/lib.sh"
work=$drive/SF/WORK
excerpt="$(dirname "$0")/../../sample/SF/WORK/CALLERS.LOG"
fresh_board() {
  rm -rf "$drive/SF"
  mkdir -p "$work" "$drive/SF/DISPLAY"
  cp "$excerpt" "$work/CALLERS.LOG"
}
zeros=$(printf ' 0 \r\n%.0s' {1..19})

# Each stops with exit status 1 within a second, and the state file stays.
for case in "fifo log" "device log" "directory log" "fifo state" "fifo configuration"; do
  fresh_board
  printf '%s' "$zeros" >"$work/CLOGHIST.DAT"
  case $case in
    "fifo log") rm "$work/CALLERS.LOG"; mkfifo "$work/CALLERS.LOG" ;;
    "device log") ln -sf /dev/zero "$work/CALLERS.LOG" ;;
    "directory log") rm "$work/CALLERS.LOG"; mkdir "$work/CALLERS.LOG" ;;
    "fifo state") rm "$work/CLOGHIST.DAT"; mkfifo "$work/CLOGHIST.DAT" ;;
    "fifo configuration") mkfifo "$work/CLOGSTAT.CFG" ;;
  esac
  status=0
  (cd "$drive" && timeout 5 "$clogstat" </dev/null >"$drive/.out" 2>/dev/null) || status=$?
  expect_eq "$status" 1 "$case: exit status"
  grep -q -a '^Path/File access error in line' "$drive/.out" || fail "$case: stop report $(cat -v "$drive/.out")"
  [ -p "$work/CLOGHIST.DAT" ] || expect_eq "$(cat "$work/CLOGHIST.DAT")" "$zeros" "$case: the state file"
done

# A log on a drive that is not mapped: the run stops, the state stays byte
# for byte.
fresh_board
printf '0\r\nBoard\r\nD:\\WORK\r\nC:\\SF\\DISPLAY\r\nB.BBS\r\nB.CLR\r\n' >"$work/CLOGSTAT.CFG"
printf ' 41 \r\n%.0s' {1..19} >"$work/CLOGHIST.DAT"
cp "$work/CLOGHIST.DAT" "$drive/before"
run_clogstat
expect_eq "$status" 1 "unmapped drive: exit status"
cmp -s "$work/CLOGHIST.DAT" "$drive/before" || fail "unmapped drive: the state file changed"
[ ! -e "$drive/SF/DISPLAY/B.BBS" ] || fail "unmapped drive: a bulletin of stale totals"

# A state file cut short keeps its bytes as CLOGHIST.BAD, and a warning
# names it; the run goes on.
fresh_board
printf ' 1046 \r\n 0 \r\n 7 \r\n' >"$work/CLOGHIST.DAT"
cp "$work/CLOGHIST.DAT" "$drive/short"
run_clogstat
expect_eq "$status" 0 "short state: exit status"
cmp -s "$work/CLOGHIST.BAD" "$drive/short" || fail "short state: CLOGHIST.BAD does not hold the old bytes"
grep -q 'CLOGHIST.BAD' "$drive/.stderr" || fail "short state: no warning names CLOGHIST.BAD: $(cat "$drive/.stderr")"

# A missing log and a log with Unix line ends each warn and name CALLERS.LOG.
fresh_board
rm "$work/CALLERS.LOG"
run_clogstat
expect_eq "$status" 0 "missing log: exit status"
grep -q -F "CALLERS.LOG ($work/CALLERS.LOG) does not exist" "$drive/.stderr" ||
  fail "missing log: $(cat "$drive/.stderr")"
fresh_board
tr -d '\r' <"$excerpt" >"$work/CALLERS.LOG"
run_clogstat
expect_eq "$status" 0 "LF-only log: exit status"
grep -q -F "CALLERS.LOG ($work/CALLERS.LOG) has a line feed without a carriage return" "$drive/.stderr" ||
  fail "LF-only log: $(cat "$drive/.stderr")"
echo "host faults: all answered"

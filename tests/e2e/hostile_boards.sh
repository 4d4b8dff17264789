#!/usr/bin/env bash
# Boards that each hold one bad file. Every run ends, within a time limit,
# with exit status 0, or 1 and the stop report it names; nothing crashes;
# nothing is written outside the drive root; the state file left behind is
# 19 printed numbers that the next run reads, and that run ends as well.
source "$(dirname "$0")/lib.sh"
# The drive root lies deep inside the scratch directory, so that a write
# that escaped it would show beside it.
root="$drive/up/c"
export CLOGSTAT_DRIVE_C="$root"
unset CLOGSTAT_DRIVE_Q
work="$root/SF/WORK"
excerpt="$(dirname "$0")/../../sample/SF/WORK/CALLERS.LOG"

bytes() { python3 -c "import random, sys; random.seed($1); sys.stdout.buffer.write($2)"; }
config() {  # board name, work dir, display dir, plain name, colour name
  printf '0\r\n%s\r\n%s\r\n%s\r\n%s\r\n%s\r\n' "$@" >"$work/CLOGSTAT.CFG"
}
fresh_board() {
  rm -rf "$drive/up"
  mkdir -p "$work" "$root/SF/DISPLAY"
  cp "$excerpt" "$work/CALLERS.LOG"
}
# The state file holds 19 lines, each a printed number.
is_state_file() {
  [ -f "$work/CLOGHIST.DAT" ] && [ "$(grep -c -a -E $'^[ -][0-9.E+-]+ \r$' "$work/CLOGHIST.DAT")" -eq 19 ] &&
    [ "$(wc -l <"$work/CLOGHIST.DAT")" -eq 19 ]
}
# Runs clogstat on the board; sets $status. Standard error goes to .err.
run_board() {
  status=0
  (cd "$root" && timeout 120 "$clogstat" </dev/null >"$drive/.out" 2>"$drive/.err") || status=$?
}
# Runs one board: the exit status ("any" for 0 or 1), the message of the
# stop report when it is 1, then a description.
check_board() {
  local expected=$1 message=$2 what=$3
  run_board
  [ "$status" -le 1 ] || fail "$what: exit status $status: $(tail -c 2000 "$drive/.err")"
  [ "$expected" == any ] || expect_eq "$status" "$expected" "$what: exit status"
  if [ "$status" -eq 1 ] && [ -n "$message" ]; then
    grep -q -a "^$message in line No line number in module CLOG_108 at address " "$drive/.out" ||
      fail "$what: stop report $(cat -v "$drive/.out")"
  fi
  local outside
  outside=$(find "$drive" -mindepth 1 ! -path "$drive/up" ! -path "$root" ! -path "$root/*" ! -name .out ! -name .err)
  [ -z "$outside" ] || fail "$what: wrote outside the drive: $outside"
  if [ -e "$work/CLOGHIST.DAT" ] || [ "$status" -eq 0 ]; then
    is_state_file || fail "$what: the state file is not 19 printed numbers"
  fi
  local first=$status
  run_board
  [ "$status" -le 1 ] || fail "$what: second run exit status $status: $(tail -c 2000 "$drive/.err")"
  [ "$first" -eq 1 ] || expect_eq "$status" 0 "$what: second run exit status"
  if [ -e "$work/CLOGHIST.DAT" ]; then
    is_state_file || fail "$what: after the second run the state file is not 19 printed numbers"
  fi
  boards=$((boards + 1))
}
boards=0

fresh_board; bytes 1 "bytes(random.randrange(256) for _ in range(1 << 20))" >"$work/CALLERS.LOG"
check_board 0 "" "a log of random bytes"
fresh_board; bytes 2 "b'Caller #1\r\n' * 2 + b'Downloaded ' + b'x, ' * (3 << 20) + b'\r\n'" >>"$work/CALLERS.LOG"
check_board 0 "" "a multi-megabyte line of short fields"
fresh_board; bytes 2 "b'Caller #2\r\n' + b'Downloaded ' + b'x' * (5 << 20) + b' called at 10:00:00 on 01-01-95 (Node 1) Speed: 2400 bps\r\n'" >>"$work/CALLERS.LOG"
check_board 0 "" "a multi-megabyte field"
fresh_board; head -c 1048576 /dev/zero >"$work/CALLERS.LOG"
check_board 0 "" "a log of only byte 0"
fresh_board; head -c 1048576 /dev/zero | tr '\0' '\032' >"$work/CALLERS.LOG"
check_board 0 "" "a log of only byte 26"
fresh_board; tr -d '\n' <"$excerpt" >"$work/CALLERS.LOG"
check_board 0 "" "CR-only line ends"
fresh_board; tr -d '\r' <"$excerpt" >"$work/CALLERS.LOG"
check_board 0 "" "LF-only line ends"
fresh_board; bytes 3 "bytes(random.randrange(256) for _ in range(4096))" >"$work/CLOGSTAT.CFG"
check_board any "" "a configuration of binary"
fresh_board; bytes 4 "bytes(random.randrange(256) for _ in range(4096))" >"$work/CLOGHIST.DAT"
check_board 0 "" "a state file of binary"
fresh_board; printf ' 0 \r\n 1E+20 \r\n' >"$work/CLOGHIST.DAT"; printf ' 1E+20 \r\n%.0s' {1..17} >>"$work/CLOGHIST.DAT"
check_board 0 "" "a state file with huge numbers"
[ -s "$root/SF/DISPLAY/BULLET8.BBS" ] || fail "huge numbers: no bulletin"
fresh_board; printf ' 1E+99 \r\n' >"$work/CLOGHIST.DAT"
check_board 0 "" "a state file with a number beyond the single range"
fresh_board; printf 'Caller #1E+99\r\nX called at 10:00:00 on 01-01-95 (Node 1) Speed: 1E+99 bps\r\nY called at 10:00:00 on 01-01-95 (Node 1) Speed: 1.5%% bps\r\n' >>"$work/CALLERS.LOG"
check_board 0 "" "1E+99 and 1.5% in number columns"
fresh_board; mkdir "$root/SF/DISPLAY/BULLET8.BBS"; config Board 'C:\SF\WORK' 'C:\SF\DISPLAY' BULLET8.BBS BULLET8.CLR
check_board 1 "Path/File access error" "a bulletin name that is a directory"
fresh_board; config Board 'C:\..\..\..\SF\WORK' 'C:\SF\..\..\..\..\SF\DISPLAY' B.BBS B.CLR
check_board 0 "" "directories with .. parts"
[ -f "$root/SF/DISPLAY/B.BBS" ] || fail ".. parts: the bulletin is not at the drive root's SF\\DISPLAY"
fresh_board; config Board 'C:\SF\WORK' 'C:\SF\DISPLAY' '..\..\..\..\B.BBS' '../../../../B.CLR'
check_board 0 "" "bulletin names with .. parts"
[ -f "$root/B.BBS" ] && [ -f "$root/B.CLR" ] || fail ".. names: the bulletins are not at the drive root"
fresh_board; config Board 'Q:\SF\WORK' 'C:\SF\DISPLAY' B.BBS B.CLR
check_board 1 "Device unavailable" "a work directory on a drive that is not mapped"
fresh_board; config Board 'C:\SF\WORK' 'Q:\DISPLAY' B.BBS B.CLR
check_board 1 "Device unavailable" "a display directory on a drive that is not mapped"
echo "hostile boards tried: $boards"

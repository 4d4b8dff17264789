#!/usr/bin/env bash
# The running totals of clogstat.exe stay exact as the log grows on a board
# of several nodes, mid-line and mid-block, with one run after each piece or
# four at once (the lock keeps them apart); a line still being written is
# left for the next run; no temporary file stays behind.
source "$(dirname "$0")/lib.sh"
RANDOM=20261224
run() { run_windows "$drive"; }
board_state() { state_line "$drive"; }
source "$(dirname "$0")/../support/growing_board.sh"

grow_logs 200K 5 1 4
torn_caller_number

# A stale temporary file of an earlier run goes; a file of another form stays.
printf 'stale' >"$drive/SF/DISPLAY/BULLET8.CLR.clogstat-Zz0000"
printf 'other' >"$drive/SF/DISPLAY/BULLET8.BBS.clogstat-tmp"
run || fail "stale temporary: the run failed"
[ ! -e "$drive/SF/DISPLAY/BULLET8.CLR.clogstat-Zz0000" ] || fail "the stale temporary file stayed"
[ -e "$drive/SF/DISPLAY/BULLET8.BBS.clogstat-tmp" ] || fail "a file of another form was removed"

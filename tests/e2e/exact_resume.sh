#!/usr/bin/env bash
# The running totals stay exact on a real board whatever the nights bring:
# callers logged off out of order on several nodes, a run while the host is
# still writing a line, runs that overlap, a link planted where a temporary
# file would go, a state file edited by hand, a rotated log, a run stopped
# between the state file and its position file.
source "$(dirname "$0")/lib.sh"
RANDOM=20261223
run() { (cd "$drive" && "$clogstat" </dev/null >/dev/null 2>>"$drive/.stderr"); }
board_state() { state_line; }
source "$(dirname "$0")/../support/growing_board.sh"

grow_logs 400K 6 1 2 4
torn_caller_number

# A link planted where a temporary file of the bulletin would go, and a
# stale temporary file of an earlier run: the link's target outside the
# drive is never written, the bulletin stays a file, the stale file goes.
fresh_board
cp "$(dirname "$0")/../../sample/SF/WORK/CALLERS.LOG" "$log"
outside=$(mktemp "${TMPDIR:-/tmp}/clogstat-outside.XXXXXX")
trap 'rm -rf "$drive" "$outside"' EXIT
for name in BULLET8.BBS.clogstat-tmp BULLET8.BBS.clogstat-aaaaaa; do
  ln -s "$outside" "$drive/SF/DISPLAY/$name"
done
printf 'stale' >"$drive/SF/DISPLAY/BULLET8.CLR.clogstat-Zz0000"
run || fail "planted links: the run failed"
[ ! -s "$outside" ] || fail "planted links: the bytes went outside the drive"
[ -f "$drive/SF/DISPLAY/BULLET8.BBS" ] && [ ! -L "$drive/SF/DISPLAY/BULLET8.BBS" ] ||
  fail "planted links: the bulletin is no plain file"
[ ! -e "$drive/SF/DISPLAY/BULLET8.CLR.clogstat-Zz0000" ] || fail "the stale temporary file stayed"
[ -L "$drive/SF/DISPLAY/BULLET8.BBS.clogstat-tmp" ] || fail "a file of another form was removed"

# Without proof of the last run's position the scan searches for the caller
# after the stored one, as it always did: a state file edited by hand, a
# rotated log, a position file older than the state file.
fresh_board
full=$drive/full.log
"$loggen" --seed 5 --size 200K --output "$full" --counts "$drive/counts" >/dev/null
size=$(stat -c %s "$full")
half=$(grep -a -b '^Caller #' "$full" | sed -n '40s/:.*//p')
: >"$log"
append "$full" 0 "$half"
run || fail "first half"
cp "$work/CLOGHIST.POS" "$drive/old.pos"
append "$full" "$half" "$size"
run || fail "second half"
expect_eq "$(state_line)" "$(slots "$drive/counts")" "two halves"
cp "$drive/old.pos" "$work/CLOGHIST.POS"  # as if stopped between the two writes
run || fail "after a stop between the two writes"
expect_eq "$(state_line)" "$(slots "$drive/counts")" "the search after a stop between the two writes"
sed -i '1s/.*/ 0 \r/' "$work/CLOGHIST.DAT"  # the last caller reset by hand
run || fail "after a hand edit"
expect_eq "$(state_line | cut -d' ' -f1)" "$(slots "$drive/counts" | cut -d' ' -f1)" "hand edit: last caller"
[ "$(state_line)" != "$(slots "$drive/counts")" ] || fail "hand edit: the log was not counted again"
before=$(state_line)
"$loggen" --seed 6 --size 20K --first-caller 9000 --output "$log" --counts "$drive/rotated" >/dev/null
run || fail "rotated log"
expect_eq "$(state_line | cut -d' ' -f1)" "$(slots "$drive/rotated" | cut -d' ' -f1)" "rotated log: last caller"
expect_eq "$(state_line | cut -d' ' -f2-)" "$(echo "$before" | cut -d' ' -f2-)" "rotated log: nothing counted"

# A run waits for the lock that another holds (here flock(1), as a sysop's
# own script might), then runs.
if command -v flock >/dev/null; then
  flock "$work/CLOGSTAT.LCK" sleep 2 &
  holder=$!
  while flock -n "$work/CLOGSTAT.LCK" true; do
    kill -0 "$holder" 2>/dev/null || fail "flock(1) never held the lock"
  done
  start=$(date +%s%N)
  run || fail "a run after waiting for the lock failed"
  waited_ms=$((($(date +%s%N) - start) / 1000000))
  wait "$holder"
  ((waited_ms >= 1000)) || fail "the run did not wait for the lock (${waited_ms} ms)"
fi

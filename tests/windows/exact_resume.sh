#!/usr/bin/env bash
# The running totals of clogstat.exe stay exact as the log grows on a board
# of several nodes, mid-line and mid-block, with one run after each piece or
# four at once (the lock keeps them apart); a line still being written is
# left for the next run; no temporary file stays behind.
source "$(dirname "$0")/lib.sh"
work=$drive/SF/WORK
log=$work/CALLERS.LOG
RANDOM=20261224

fresh_board() { rm -rf "$drive/SF"; mkdir -p "$work" "$drive/SF/DISPLAY"; }
run() { run_windows "$drive"; }
append() { dd if="$1" iflag=skip_bytes,count_bytes skip="$2" count=$(($3 - $2)) bs=1M status=none >>"$log"; }
slots() { sed -n 's/^slots: //p' "$1"; }
only_board_files() {
  local strays
  strays=$(find "$drive/SF" -type f | grep -v -E '/(CALLERS\.LOG|CLOGSTAT\.CFG|CLOGHIST\.DAT|CLOGHIST\.POS|CLOGSTAT\.LCK|BULLET8\.BBS|BULLET8\.CLR)$' || true)
  [ -z "$strays" ] || fail "$1: left behind: $strays"
}

for nodes in 1 4; do
  for together in 1 4; do
    fresh_board
    full=$drive/full.log
    "$loggen" --seed $((nodes * 10 + together)) --size 200K --nodes "$nodes" --output "$full" \
      --counts "$drive/counts" >/dev/null
    size=$(stat -c %s "$full")
    grown=0
    : >"$log"
    for ((piece = 1; grown < size; piece++)); do
      next=$((grown + 1 + (RANDOM * 32768 + RANDOM) % (size / 5)))
      ((next <= size)) || next=$size
      append "$full" "$grown" "$next"
      grown=$next
      pids=()
      for ((k = 0; k < together; k++)); do run & pids+=($!); done
      for pid in "${pids[@]}"; do wait "$pid" || fail "$nodes nodes, $together at once: a run failed"; done
    done
    expect_eq "$(state_line "$drive")" "$(slots "$drive/counts")" "$nodes nodes, $together at once, $piece pieces"
    only_board_files "$nodes nodes, $together at once"
  done
done

# A run while the host writes "Caller #1234": the torn number is left for
# the next run, which reads the line whole.
fresh_board
printf 'SPITFIRE v3.40 Callers Log         Log Started: 06-01-94\r\nCaller #1230\r\nANSI\r\nCaller #12' >"$log"
run || fail "half-written line: the run failed"
expect_eq "$(state_line "$drive" | cut -d' ' -f1)" 1230 "half-written line: the last caller"
printf '34\r\nANSI\r\n' >>"$log"
run || fail "half-written line: the next run failed"
expect_eq "$(state_line "$drive" | cut -d' ' -f1,10)" "1234 2" "the line read whole: last caller and colour users"

# A stale temporary file of an earlier run goes; a file of another form stays.
printf 'stale' >"$drive/SF/DISPLAY/BULLET8.CLR.clogstat-Zz0000"
printf 'other' >"$drive/SF/DISPLAY/BULLET8.BBS.clogstat-tmp"
run || fail "stale temporary: the run failed"
[ ! -e "$drive/SF/DISPLAY/BULLET8.CLR.clogstat-Zz0000" ] || fail "the stale temporary file stayed"
[ -e "$drive/SF/DISPLAY/BULLET8.BBS.clogstat-tmp" ] || fail "a file of another form was removed"

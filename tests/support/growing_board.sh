# Shared by the exact-resume scripts of both hosts: a board whose callers
# log grows piece by piece as the host appends to it. The script that
# sources this sets $drive, $loggen and RANDOM, and defines run (one run of
# the program on the board, its stderr added to $drive/.stderr) and
# board_state (the 19 state values on a line).
work=$drive/SF/WORK
log=$work/CALLERS.LOG

fresh_board() { rm -rf "$drive/SF"; mkdir -p "$work" "$drive/SF/DISPLAY"; }
# Appends bytes from..to of the file to the log.
append() { dd if="$1" iflag=skip_bytes,count_bytes skip="$2" count=$(($3 - $2)) bs=1M status=none >>"$log"; }
slots() { sed -n 's/^slots: //p' "$1"; }
# The board's files and nothing else: no temporary file stays behind.
only_board_files() {
  local strays
  strays=$(find "$drive/SF" -type f | grep -v -E '/(CALLERS\.LOG|CLOGSTAT\.CFG|CLOGHIST\.DAT|CLOGHIST\.POS|CLOGSTAT\.LCK|BULLET8\.BBS|BULLET8\.CLR)$' || true)
  [ -z "$strays" ] || fail "$1: left behind: $strays"
}

# Logs of each number of nodes grow by random byte counts (up to a
# fraction of the log), mid-line and mid-block; after each piece one run,
# or four at once. The totals must be the generator's, and no temporary
# file may stay.
grow_logs() {  # size, piece fraction, nodes...
  local size_text=$1 fraction=$2 nodes together full size grown next piece pids pid k
  shift 2
  for nodes in "$@"; do
    for together in 1 4; do
      fresh_board
      full=$drive/full.log
      "$loggen" --seed $((nodes * 10 + together)) --size "$size_text" --nodes "$nodes" \
        --output "$full" --counts "$drive/counts" >/dev/null
      size=$(stat -c %s "$full")
      grown=0
      : >"$log"
      for ((piece = 1; grown < size; piece++)); do
        next=$((grown + 1 + (RANDOM * 32768 + RANDOM) % (size / fraction)))
        ((next <= size)) || next=$size
        append "$full" "$grown" "$next"
        grown=$next
        pids=()
        for ((k = 0; k < together; k++)); do run & pids+=($!); done
        for pid in "${pids[@]}"; do
          wait "$pid" || fail "$nodes nodes, $together at once: a run failed: $(tail -n 3 "$drive/.stderr" 2>/dev/null)"
        done
      done
      expect_eq "$(board_state)" "$(slots "$drive/counts")" "$nodes nodes, $together at once, $piece pieces"
      only_board_files "$nodes nodes, $together at once"
    done
  done
}

# A run while the host writes "Caller #1234": the torn number is left for
# the next run, which reads the line whole.
torn_caller_number() {
  fresh_board
  printf 'SPITFIRE v3.40 Callers Log         Log Started: 06-01-94\r\nCaller #1230\r\nANSI\r\nCaller #12' >"$log"
  run || fail "half-written line: the run failed"
  expect_eq "$(board_state | cut -d' ' -f1)" 1230 "half-written line: the last caller"
  printf '34\r\nANSI\r\n' >>"$log"
  run || fail "half-written line: the next run failed"
  expect_eq "$(board_state | cut -d' ' -f1,10)" "1234 2" "the line read whole: last caller and colour users"
}

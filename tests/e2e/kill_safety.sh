#!/usr/bin/env bash
# SIGKILL at random moments never loses or double-counts the totals. The
# callers log grows by whole caller blocks between runs, as the host appends
# them; each run is killed at a random moment, then run again to its end, as
# the next nightly event would. After every kill the state file is the one
# before the run, the one the run was writing, or (on the first run) the one
# a first run creates, whole; each bulletin is absent or whole; the only
# strays are the temporary files beside the written files, one each at
# most, and a run to the end leaves none (it removes those an earlier run
# left). At the end the state file equals
# that of one uninterrupted run over the whole log.
source "$(dirname "$0")/lib.sh"
kills=${CLOGSTAT_KILLS:-50}
RANDOM=20261222
reference=$(mktemp -d "${TMPDIR:-/tmp}/clogstat-ref.XXXXXX")
trap 'rm -rf "$drive" "$reference"' EXIT
for board in "$drive" "$reference"; do mkdir -p "$board/SF/WORK" "$board/SF/DISPLAY"; done
full=$reference/SF/WORK/CALLERS.LOG
log=$drive/SF/WORK/CALLERS.LOG
"$loggen" --seed 11 --size $((64 * 1024 * 1024)) --output "$full" >/dev/null

start=$(date +%s%N)
(cd "$reference" && CLOGSTAT_DRIVE_C="$reference" "$clogstat" </dev/null >/dev/null) || fail "the uninterrupted run over the whole log"
duration_us=$((($(date +%s%N) - start) / 1000))
# The time a run that reads nothing new takes, mostly writing its files.
start=$(date +%s%N)
(cd "$reference" && CLOGSTAT_DRIVE_C="$reference" "$clogstat" </dev/null >/dev/null) || fail "the uninterrupted run over the whole log"
write_us=$((($(date +%s%N) - start) / 1000))
expected=$(cat "$reference/SF/WORK/CLOGHIST.DAT")
zeros=$(printf ' 0 \r\n%.0s' {1..19})

# Where the log grows to before each run: the starts of caller blocks (a
# caller line right after a separator), spread evenly, then its whole size.
size=$(stat -c %s "$full")
mapfile -t blocks < <(grep -a -b -B1 '^Caller #' "$full" | grep -a -A1 -- '^[0-9]*--------' |
  sed -n 's/^\([0-9]*\):Caller #.*/\1/p')
cuts=()
for ((k = 1; k < kills; k++)); do cuts+=("${blocks[$((k * ${#blocks[@]} / kills))]}"); done
cuts+=("$size")

# Files that stay beside the board's own: the position file and the lock file.
strays() {
  local file
  for file in $(cd "$drive" && find SF -type f); do is_board_file "$file" || echo "$file"; done
}
# Each written file may have one temporary file beside it after a kill.
check_strays() {  # after what
  local file
  for file in $(strays); do
    is_temporary_of_written "$file" ||
      fail "$1: a stray that is no temporary file of a target: $file"
  done
  [ "$(strays | sed 's/\.clogstat-.*//' | sort | uniq -d)" == "" ] || fail "$1: two temporary files of one target"
}
check_bulletins() {  # after what
  local target
  for target in BULLET8.BBS BULLET8.CLR; do
    [ -f "$drive/SF/DISPLAY/$target" ] || continue
    expect_eq "$(tail -n 1 "$drive/SF/DISPLAY/$target")" \
      "$(tail -n 1 "$reference/SF/DISPLAY/$target")" "$1: the end of $target"
  done
}
state() { cat "$drive/SF/WORK/CLOGHIST.DAT" 2>/dev/null || echo absent; }

# A wait that starts no process: bash's own read, with a timeout, on a pipe
# that nobody writes.
exec {never}<> <(:)
pause_us() { read -r -t "$(printf '%d.%06d' $(($1 / 1000000)) $(($1 % 1000000)))" -u "$never" || true; }

interrupted=0
# Percent of the expected run time the kill may come in. Machines differ and
# other tests load this one, so it halves after each run that ended before
# its kill and grows back after each kill that came while a run was working.
reach=100
before=absent
grown=0
: >"$log"
for ((k = 1; k <= kills; k++)); do
  cut=${cuts[$((k - 1))]}
  dd if="$full" iflag=skip_bytes,count_bytes skip="$grown" count=$((cut - grown)) bs=1M \
    status=none >>"$log"
  # A run reads what was appended since the last one (the whole log when it
  # cannot prove where that one stopped), then writes its files.
  added=$((cut - grown))
  grown=$cut
  delay_us=$((RANDOM * 32768 + RANDOM))
  # The first millisecond goes to starting the program.
  delay_us=$((1000 + delay_us % ((duration_us * added / size + write_us) * reach / 100 + 1)))
  (cd "$drive" && exec "$clogstat" </dev/null >/dev/null) &
  pid=$!
  pause_us "$delay_us"
  kill -KILL "$pid" 2>/dev/null || true
  status=0
  wait "$pid" 2>/dev/null || status=$?
  # 137 (128 + SIGKILL): the kill came while the run worked; 0: the run had
  # ended before it. Any other status is a run that failed on its own.
  case $status in
    137)
      interrupted=$((interrupted + 1))
      reach=$((reach + reach / 4 + 1 > 100 ? 100 : reach + reach / 4 + 1)) ;;
    0) reach=$((reach / 2 < 1 ? 1 : reach / 2)) ;;
    *) fail "kill $k: the run ended with $status, neither killed (137) nor done (0)" ;;
  esac
  check_strays "kill $k"
  check_bulletins "kill $k"
  killed=$(state)
  status=0
  (cd "$drive" && "$clogstat" </dev/null >/dev/null) || status=$?
  expect_eq "$status" 0 "the run after kill $k"
  [ -z "$(strays)" ] || fail "the run after kill $k left strays: $(strays)"
  check_bulletins "run after kill $k"
  after=$(state)
  [ "$killed" == "$before" ] || [ "$killed" == "$after" ] || { [ "$k" -eq 1 ] && [ "$killed" == "$zeros" ]; } ||
    fail "kill $k left a state file that is neither the old one nor the new one: $killed"
  before=$after
done
cmp -s "$log" "$full" || fail "the log did not grow to its whole size"
expect_eq "$(state)" "$expected" "state after $kills kills"
[ "$interrupted" -gt $((kills / 6)) ] || fail "only $interrupted of $kills kills came while a run was working"
echo "kills survived: $kills ($interrupted interrupted a run)"

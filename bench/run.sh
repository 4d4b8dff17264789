#!/usr/bin/env bash
# The whole-run benchmark. Generates callers logs of 256 MiB and 1 GiB (kept
# for later runs), checks that a first run over each counts exactly what the
# generator put in, warms the page cache, then times RUNS rounds, each of a
# first headless run of clogstat (no CLOGHIST.DAT, so the whole log is
# counted), `wc -l` and `cat` of the same file, in turn; then the same
# rounds of clogstat and `wc -l` pinned to two CPUs (taskset -c 0,1). Then
# RUNS rounds of a resumed run: the log's last MiB appended to what a run
# has read before, which the run reads alone, over a 2 MiB log and each of
# the others in turn, so that a host whose speed changes meets them alike.
# Then the threads a first run starts on one CPU, on two and on
# all; an idle run's processor time (nothing new in a small board's log),
# beside that of /bin/true;
# and the cost of drawing in a terminal (bench/console_ratio.sh, PAIRS pairs
# of runs, 101 by default). Prints the
# medians, clogstat's MB/s, the ratios clogstat / wc -l, clogstat's peak
# resident memory, and every goal with whether it is met; exits 1 when one
# is not.
# Usage: bench/run.sh [work directory]    RUNS=9 bench/run.sh for more rounds.
# Needs about 1.4 GB of disk in the work directory (default $TMPDIR or /tmp),
# and taskset (util-linux) and two CPUs for the pinned rounds.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${RUNS:-5}
work=${1:-${TMPDIR:-/tmp}/clogstat-bench}
[[ $runs =~ ^[0-9]+$ && $runs -ge 5 ]] || { echo "RUNS must be a number, at least 5" >&2; exit 2; }

scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCLOGSTAT_BENCH=ON >/dev/null
ninja -C build-bench clogstat loggen clogstat_bench timed_run >/dev/null
clogstat=$root/build-bench/clogstat
timed=$root/build-bench/timed_run

fail() { echo "bench/run.sh: $*" >&2; exit 1; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
maximum() { sort -g | tail -n 1; }

# The log of a board, made once: written beside its place and renamed, so an
# interrupted generation is never taken for a log. The counts file holds what
# loggen says a first run must leave.
make_log() {
  local board=$1 bytes=$2 log="$1/SF/WORK/CALLERS.LOG"
  mkdir -p "$board/SF/WORK" "$board/SF/DISPLAY"
  if [[ -s $board/counts && -s $log ]] &&
    [[ $(stat -c %s "$log") == "$(awk '$1 == "bytes:" { print $2 }' "$board/counts")" ]]; then
    return
  fi
  rm -f "$log" "$board/counts"
  "$root/build-bench/loggen" --seed 7 --size "$bytes" --output "$log.part" --counts "$board/counts.part"
  mv "$log.part" "$log"
  mv "$board/counts.part" "$board/counts"
}

# One untimed run from a fresh configuration: its state file must hold the
# generator's 19 slots.
check_counts() {
  local board=$1 status
  rm -f "$board/SF/WORK/CLOGHIST.DAT" "$board/SF/WORK/CLOGHIST.POS" "$board/SF/WORK/CLOGSTAT.CFG"
  read -r _ _ status _ < <(CLOGSTAT_DRIVE_C="$board" "$timed" "$clogstat")
  [[ $status == 0 ]] || fail "clogstat exited with $status over $board"
  check_slots "$board" "after a first run"
}

check_slots() {  # board, when
  local expected actual
  expected=$(awk '$1 == "slots:" { $1 = ""; print }' "$1/counts" | xargs)
  actual=$(tr -d '\r' <"$1/SF/WORK/CLOGHIST.DAT" | xargs)
  [[ $expected == "$actual" ]] || fail "counts over $1 $2: got [$actual], expected [$expected]"
}

# Rounds of clogstat, wc -l and cat in turn, then of clogstat and wc -l
# pinned to two CPUs; sets the medians and the peak.
time_rounds() {
  local board=$1 log="$1/SF/WORK/CALLERS.LOG" t rss status i
  local -a c=() w=() k=() r=() pc=() pw=()
  for ((i = 0; i < runs; i++)); do
    rm -f "$board/SF/WORK/CLOGHIST.DAT" "$board/SF/WORK/CLOGHIST.POS"
    read -r t rss status _ < <(CLOGSTAT_DRIVE_C="$board" "$timed" "$clogstat")
    [[ $status == 0 ]] || fail "clogstat exited with $status over $board"
    c+=("$t") r+=("$rss")
    read -r t _ status _ < <("$timed" wc -l "$log")
    [[ $status == 0 ]] || fail "wc -l failed over $log"
    w+=("$t")
    read -r t _ status _ < <("$timed" cat "$log")
    [[ $status == 0 ]] || fail "cat failed over $log"
    k+=("$t")
  done
  for ((i = 0; i < runs; i++)); do
    rm -f "$board/SF/WORK/CLOGHIST.DAT" "$board/SF/WORK/CLOGHIST.POS"
    read -r t rss status _ < <(CLOGSTAT_DRIVE_C="$board" taskset -c 0,1 "$timed" "$clogstat")
    [[ $status == 0 ]] || fail "clogstat on two CPUs exited with $status over $board"
    pc+=("$t") r+=("$rss")
    read -r t _ status _ < <(taskset -c 0,1 "$timed" wc -l "$log")
    [[ $status == 0 ]] || fail "wc -l failed over $log"
    pw+=("$t")
  done
  clogstat_s=$(printf '%s\n' "${c[@]}" | median)
  wc_s=$(printf '%s\n' "${w[@]}" | median)
  cat_s=$(printf '%s\n' "${k[@]}" | median)
  pinned_clogstat_s=$(printf '%s\n' "${pc[@]}" | median)
  pinned_wc_s=$(printf '%s\n' "${pw[@]}" | median)
  peak_kib=$(printf '%s\n' "${r[@]}" | maximum)
}

# The state of a run over all but the log's last MiB, kept beside the board
# with that MiB, for the resumed rounds; the log ends whole again.
start_resumed() {
  local board=$1 log="$1/SF/WORK/CALLERS.LOG" work="$1/SF/WORK" status size cut
  size=$(stat -c %s "$log")
  cut=$((size - 1024 * 1024))
  dd if="$log" of="$board/tail" iflag=skip_bytes skip="$cut" bs=1M status=none
  truncate -s "$cut" "$log"
  rm -f "$work/CLOGHIST.DAT" "$work/CLOGHIST.POS"
  read -r _ _ status _ < <(CLOGSTAT_DRIVE_C="$board" "$timed" "$clogstat")
  [[ $status == 0 ]] || fail "clogstat exited with $status over the start of $log"
  cp "$work/CLOGHIST.DAT" "$board/start.dat"
  cp "$work/CLOGHIST.POS" "$board/start.pos"
  cat "$board/tail" >>"$log"
}

# One resumed run: that state, then the last MiB appended; prints its time.
resumed_once() {
  local board=$1 log="$1/SF/WORK/CALLERS.LOG" work="$1/SF/WORK" t status cut
  cut=$(($(stat -c %s "$log") - $(stat -c %s "$board/tail")))
  truncate -s "$cut" "$log"
  cat "$board/tail" >>"$log"
  cp "$board/start.dat" "$work/CLOGHIST.DAT"
  cp "$board/start.pos" "$work/CLOGHIST.POS"
  read -r t _ status _ < <(CLOGSTAT_DRIVE_C="$board" "$timed" "$clogstat")
  [[ $status == 0 ]] || fail "clogstat exited with $status resuming over $log"
  echo "$t"
}

# The resumed rounds over every board in turn, so that each round meets
# the host at the same speed; sets resumed[label] to the medians.
declare -A resumed
time_resumed() {
  local label i
  declare -A times
  for ((i = 0; i < runs; i++)); do
    for label in "$@"; do times[$label]+="$(resumed_once "$work/$label") "; done
  done
  for label in "$@"; do
    check_slots "$work/$label" "after the resumed run"
    resumed[$label]=$(printf '%s\n' ${times[$label]} | median)
  done
}

# A board's first runs; sets first[label] to their figures.
declare -A first
bench_size() {
  local label=$1 bytes=$2 board="$work/$1"
  make_log "$board" "$bytes"
  check_counts "$board"
  cat "$board/SF/WORK/CALLERS.LOG" >/dev/null  # the page cache holds the log
  time_rounds "$board"
  start_resumed "$board"
  first[$label]="$clogstat_s $wc_s $cat_s $pinned_clogstat_s $pinned_wc_s $peak_kib"
}

# A board's row of the table.
print_row() {
  local label=$1 mb
  mb=$(stat -c %s "$work/$label/SF/WORK/CALLERS.LOG" | awk '{ printf "%.1f", $1 / 1e6 }')
  read -r c w k pc pw r <<<"${first[$label]}"
  awk -v l="$label" -v s="$mb" -v c="$c" -v w="$w" -v k="$k" -v r="$r" \
    -v pc="$pc" -v pw="$pw" -v u="${resumed[$label]}" 'BEGIN {
    printf "| %-6s | %7s | %10.3f | %7.0f | %8.3f | %7.0f | %6.3f | %5.2f | %8.3f | %8.3f | %5.2f | %8.2f | %9.4f |\n",
      l, s, c, s / c, w, s / w, k, c / w, pc, pw, pc / pw, r / 1024, u }'
}

# The most threads a first run over the board starts on the CPUs given.
most_threads() {  # board, CPU list
  local threads status
  rm -f "$1/SF/WORK/CLOGHIST.DAT" "$1/SF/WORK/CLOGHIST.POS"
  read -r _ _ status _ threads < <(CLOGSTAT_DRIVE_C="$1" taskset -c "$2" "$timed" --threads "$clogstat")
  [[ $status == 0 ]] || fail "clogstat on CPUs $2 exited with $status over $1"
  echo "$threads"
}

# The processor time (user and system) of an idle run, in milliseconds: a
# board of 64 KiB whose log a run has read to its end.
idle_cpu_ms() {
  local board="$work/idle" status t i
  local -a c=()
  make_log "$board" $((64 * 1024))
  rm -f "$board/SF/WORK/CLOGHIST.DAT" "$board/SF/WORK/CLOGHIST.POS"
  read -r _ _ status _ < <(CLOGSTAT_DRIVE_C="$board" "$timed" "$clogstat")
  [[ $status == 0 ]] || fail "clogstat exited with $status over $board"
  for ((i = 0; i < 4 * runs; i++)); do
    read -r _ _ status t < <(CLOGSTAT_DRIVE_C="$board" "$timed" "$clogstat")
    [[ $status == 0 ]] || fail "an idle run exited with $status over $board"
    c+=("$t")
  done
  printf '%s\n' "${c[@]}" | median | awk '{ printf "%.2f", $1 * 1000 }'
}

# The same of /bin/true, started the same way in the same rounds: what
# starting any program costs on this machine at this time.
true_cpu_ms() {
  local t i
  local -a c=()
  for ((i = 0; i < 4 * runs; i++)); do
    read -r _ _ _ t < <("$timed" /bin/true)
    c+=("$t")
  done
  printf '%s\n' "${c[@]}" | median | awk '{ printf "%.2f", $1 * 1000 }'
}

mkdir -p "$work"
command -v taskset >/dev/null || fail "taskset (util-linux) is needed for the pinned rounds"
[[ $(nproc) -ge 2 ]] || fail "the pinned rounds need two CPUs"
cpu=$(lscpu 2>/dev/null | awk -F: '{ sub(/^ +/, "", $2) }
  $1 == "Model name" { name = $2 } $1 == "CPU family" { family = $2 } $1 == "Model" { model = $2 }
  END { if (name != "") printf "%s (family %s, model %s)", name, family, model }')
echo "clogstat $(git rev-parse --short HEAD 2>/dev/null || echo '?'), $(date -u +%Y-%m-%d)," \
  "$(nproc) CPUs, ${cpu:-unknown CPU}, ${runs} rounds, medians, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo
bench_size 2MiB $((2 * 1024 * 1024))
bench_size 256MiB $((256 * 1024 * 1024))
bench_size 1GiB $((1024 * 1024 * 1024))
time_resumed 2MiB 256MiB 1GiB
echo "| log    |      MB | clogstat s | MB/s    |  wc -l s | MB/s    |  cat s | ratio | 2 CPUs s | wc -l 2 s | ratio | peak MiB | resumed s |"
echo "|--------|---------|------------|---------|----------|---------|--------|-------|----------|-----------|-------|----------|-----------|"
for label in 2MiB 256MiB 1GiB; do print_row "$label"; done

threads_one=$(most_threads "$work/256MiB" 0)
threads_two=$(most_threads "$work/256MiB" 0,1)
threads_all=$(most_threads "$work/256MiB" "0-$(($(nproc) - 1))")
idle_ms=$(idle_cpu_ms)
true_ms=$(true_cpu_ms)

# Drawing: a first run in an 80x25 tmux pane against a headless one.
console_ratio=$(bench/console_ratio.sh | awk '{ print $NF }')

read -r sc sw _ spc spw sr <<<"${first[256MiB]}"
read -r bc bw _ bpc bpw br <<<"${first[1GiB]}"
su=${resumed[256MiB]} bu=${resumed[1GiB]} small_resumed=${resumed[2MiB]}
echo
echo "threads seen (the scan's own among them) on 1 CPU: $threads_one, on 2: $threads_two, on $(nproc): $threads_all"
echo "idle run: $idle_ms ms of processor time (user and system); /bin/true $true_ms ms"
echo
awk -v sc="$sc" -v sw="$sw" -v spc="$spc" -v spw="$spw" -v sr="$sr" -v su="$su" \
  -v bc="$bc" -v bw="$bw" -v bpc="$bpc" -v bpw="$bpw" -v br="$br" -v bu="$bu" \
  -v tu="$small_resumed" -v t1="$threads_one" -v t2="$threads_two" -v ta="$threads_all" \
  -v idle="$idle_ms" -v cr="$console_ratio" 'BEGIN {
  peak = (sr > br ? sr : br) / 1024
  line("clogstat / wc -l over 256 MiB", sprintf("%.2f", sc / sw), "at most 1.2", sc / sw <= 1.2)
  line("clogstat / wc -l over 1 GiB", sprintf("%.2f", bc / bw), "at most 1.2", bc / bw <= 1.2)
  line("the same on 2 CPUs, 256 MiB", sprintf("%.2f", spc / spw), "at most 2.0", spc / spw <= 2.0)
  line("the same on 2 CPUs, 1 GiB", sprintf("%.2f", bpc / bpw), "at most 2.0", bpc / bpw <= 2.0)
  line("peak resident memory", sprintf("%.2f MiB", peak), "at most 8 MiB", peak <= 8)
  line("threads on 1 CPU beside the scan", t1 - 1, "none", t1 == 1)
  line("threads on 2 CPUs beside the scan", t2 - 1, "at most 1", t2 <= 2)
  line("threads on all CPUs beside the scan", ta - 1, "at most 3", ta <= 4)
  line("idle run, processor time", sprintf("%.2f ms", idle), "at most 2 ms", idle <= 2)
  line("resumed after 1 MiB, 256 MiB log / 2 MiB log", sprintf("%.3f", su / tu), "1 within 25%", su / tu >= 0.75 && su / tu <= 1.25)
  line("resumed after 1 MiB, 1 GiB log / 2 MiB log", sprintf("%.3f", bu / tu), "1 within 25%", bu / tu >= 0.75 && bu / tu <= 1.25)
  line("drawing in tmux / headless", sprintf("%.3f", cr), "at most 1.03", cr <= 1.03)
  exit missed
}
function line(what, value, goal, ok) {
  printf "- %s: %s (goal %s): %s\n", what, value, goal, ok ? "met" : "NOT met"
  if (!ok) missed = 1
}'

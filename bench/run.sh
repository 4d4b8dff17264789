#!/usr/bin/env bash
# The whole-run benchmark. Generates callers logs of 256 MiB and 1 GiB (kept
# for later runs), checks that a first run over each counts exactly what the
# generator put in, warms the page cache, then times RUNS rounds, each of a
# first headless run of clogstat (no CLOGHIST.DAT, so the whole log is
# counted), `wc -l` and `cat` of the same file, in turn. Then RUNS rounds of
# a resumed run: the log's last MiB appended to what a run has read before,
# which the run reads alone. Prints the medians, clogstat's MB/s, the ratio
# clogstat / wc -l, clogstat's peak resident memory and the resumed run's
# time, then the goals and whether they are met, with the cost of drawing
# in a terminal (bench/console_ratio.sh).
# Usage: bench/run.sh [work directory]    RUNS=9 bench/run.sh for more rounds.
# Needs about 1.4 GB of disk in the work directory (default $TMPDIR or /tmp).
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
  read -r _ _ status < <(CLOGSTAT_DRIVE_C="$board" "$timed" "$clogstat")
  [[ $status == 0 ]] || fail "clogstat exited with $status over $board"
  check_slots "$board" "after a first run"
}

check_slots() {  # board, when
  local expected actual
  expected=$(awk '$1 == "slots:" { $1 = ""; print }' "$1/counts" | xargs)
  actual=$(tr -d '\r' <"$1/SF/WORK/CLOGHIST.DAT" | xargs)
  [[ $expected == "$actual" ]] || fail "counts over $1 $2: got [$actual], expected [$expected]"
}

# Rounds of clogstat, wc -l and cat in turn; sets the medians and the peak.
time_rounds() {
  local board=$1 log="$1/SF/WORK/CALLERS.LOG" t rss status i
  local -a c=() w=() k=() r=()
  for ((i = 0; i < runs; i++)); do
    rm -f "$board/SF/WORK/CLOGHIST.DAT" "$board/SF/WORK/CLOGHIST.POS"
    read -r t rss status < <(CLOGSTAT_DRIVE_C="$board" "$timed" "$clogstat")
    [[ $status == 0 ]] || fail "clogstat exited with $status over $board"
    c+=("$t") r+=("$rss")
    read -r t _ status < <("$timed" wc -l "$log")
    [[ $status == 0 ]] || fail "wc -l failed over $log"
    w+=("$t")
    read -r t _ status < <("$timed" cat "$log")
    [[ $status == 0 ]] || fail "cat failed over $log"
    k+=("$t")
  done
  clogstat_s=$(printf '%s\n' "${c[@]}" | median)
  wc_s=$(printf '%s\n' "${w[@]}" | median)
  cat_s=$(printf '%s\n' "${k[@]}" | median)
  peak_kib=$(printf '%s\n' "${r[@]}" | maximum)
}

# Rounds of a resumed run: the state of a run over all but the log's last
# MiB, then that MiB appended. Sets the median; the log ends whole.
time_resumed() {
  local board=$1 log="$1/SF/WORK/CALLERS.LOG" work="$1/SF/WORK" t status i
  local size cut
  local -a c=()
  size=$(stat -c %s "$log")
  cut=$((size - 1024 * 1024))
  dd if="$log" of="$board/tail" iflag=skip_bytes skip="$cut" bs=1M status=none
  truncate -s "$cut" "$log"
  rm -f "$work/CLOGHIST.DAT" "$work/CLOGHIST.POS"
  read -r _ _ status < <(CLOGSTAT_DRIVE_C="$board" "$timed" "$clogstat")
  [[ $status == 0 ]] || fail "clogstat exited with $status over the start of $log"
  cp "$work/CLOGHIST.DAT" "$board/start.dat"
  cp "$work/CLOGHIST.POS" "$board/start.pos"
  for ((i = 0; i < runs; i++)); do
    truncate -s "$cut" "$log"
    cat "$board/tail" >>"$log"
    cp "$board/start.dat" "$work/CLOGHIST.DAT"
    cp "$board/start.pos" "$work/CLOGHIST.POS"
    read -r t _ status < <(CLOGSTAT_DRIVE_C="$board" "$timed" "$clogstat")
    [[ $status == 0 ]] || fail "clogstat exited with $status resuming over $log"
    c+=("$t")
  done
  check_slots "$board" "after the resumed run"
  resumed_s=$(printf '%s\n' "${c[@]}" | median)
}

bench_size() {
  local label=$1 bytes=$2 board="$work/$1"
  make_log "$board" "$bytes"
  check_counts "$board"
  cat "$board/SF/WORK/CALLERS.LOG" >/dev/null  # the page cache holds the log
  time_rounds "$board"
  time_resumed "$board"
  local mb
  mb=$(stat -c %s "$board/SF/WORK/CALLERS.LOG" | awk '{ printf "%.1f", $1 / 1e6 }')
  awk -v l="$label" -v s="$mb" -v c="$clogstat_s" -v w="$wc_s" -v k="$cat_s" -v r="$peak_kib" \
    -v u="$resumed_s" 'BEGIN {
    printf "| %-6s | %7s | %10.3f | %7.0f | %8.3f | %7.0f | %6.3f | %5.2f | %8.2f | %9.4f | %6.3f |\n",
      l, s, c, s / c, w, s / w, k, c / w, r / 1024, u, u / c }'
  results+=("$clogstat_s $wc_s $peak_kib $resumed_s")
}

mkdir -p "$work"
cpu=$(lscpu 2>/dev/null | awk -F: '{ sub(/^ +/, "", $2) }
  $1 == "Model name" { name = $2 } $1 == "CPU family" { family = $2 } $1 == "Model" { model = $2 }
  END { if (name != "") printf "%s (family %s, model %s)", name, family, model }')
echo "clogstat $(git rev-parse --short HEAD 2>/dev/null || echo '?'), $(date -u +%Y-%m-%d)," \
  "$(nproc) cores, ${cpu:-unknown CPU}, ${runs} rounds, medians"
echo
echo "| log    |      MB | clogstat s | MB/s    |  wc -l s | MB/s    |  cat s | ratio | peak MiB | resumed s | resumed / first |"
echo "|--------|---------|------------|---------|----------|---------|--------|-------|----------|-----------|-----------------|"
results=()
bench_size 256MiB $((256 * 1024 * 1024))
bench_size 1GiB $((1024 * 1024 * 1024))

# Drawing: a first run in an 80x25 tmux pane against a headless one.
console_ratio=$(bench/console_ratio.sh | awk '{ print $NF }')

# The goals: at most 2.5 times wc -l over 1 GiB; at most 8 MiB, the same
# (within 5%) for both sizes; 1 GiB costs 4 times 256 MiB (within 15%); a
# resumed run after 1 MiB more costs at most 0.05 of a first run over 256 MiB.
read -r small_c _ small_r small_u <<<"${results[0]}"
read -r big_c big_w big_r big_u <<<"${results[1]}"
echo
awk -v sc="$small_c" -v sr="$small_r" -v su="$small_u" -v bc="$big_c" -v bw="$big_w" -v br="$big_r" \
  -v bu="$big_u" -v cr="$console_ratio" 'BEGIN {
  ratio = bc / bw; peak = (sr > br ? sr : br) / 1024; spread = (br - sr) / sr; scale = bc / sc
  line("clogstat / wc -l over 1 GiB", sprintf("%.2f", ratio), "at most 2.5", ratio <= 2.5)
  line("peak resident memory", sprintf("%.2f MiB", peak), "at most 8 MiB", peak <= 8)
  line("peak 1 GiB vs 256 MiB", sprintf("%+.1f%%", spread * 100), "within 5%", spread <= 0.05 && spread >= -0.05)
  line("time 1 GiB / 256 MiB", sprintf("%.2f", scale), "4 within 15%", scale >= 3.4 && scale <= 4.6)
  line("resumed after 1 MiB / first run, 256 MiB", sprintf("%.3f", su / sc), "at most 0.05", su / sc <= 0.05)
  line("resumed after 1 MiB / first run, 1 GiB", sprintf("%.3f", bu / bc), "at most 0.05", bu / bc <= 0.05)
  line("drawing in tmux / headless", sprintf("%.3f", cr), "at most 1.03", cr <= 1.03)
}
function line(what, value, goal, ok) { printf "- %s: %s (goal %s): %s\n", what, value, goal, ok ? "met" : "NOT met" }'

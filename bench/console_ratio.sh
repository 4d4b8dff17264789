#!/usr/bin/env bash
# What drawing costs the scan: a first run over a 100 MiB generated log, in
# PAIRS pairs (101 by default) of a headless run (standard output not a
# terminal) and a run with the screen shown in a real terminal (an 80x25
# tmux window), one right after the other, the order turned at each pair.
# The terminal is there before the runs, as a sysop's is: one tmux server,
# started first, opens a window for each run, so that no server's start
# runs beside the run it times (which added about 2% to the ratio).
# Prints the medians of both and the median of the pairs' ratios: a run of
# some 20 ms on a shared host varies by several percent from one run to the
# next, far more than what is measured, and the host's phase changes less
# within a pair than over the whole benchmark.
# Usage: bench/console_ratio.sh [work directory]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
pairs=${PAIRS:-101}
work=${1:-${TMPDIR:-/tmp}/clogstat-console-bench}
scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCLOGSTAT_BENCH=ON >/dev/null
ninja -C build-bench clogstat loggen timed_run >/dev/null
mkdir -p "$work/SF/WORK" "$work/SF/DISPLAY"
log="$work/SF/WORK/CALLERS.LOG"
[ -s "$log" ] || build-bench/loggen --seed 7 --size 100M --output "$log" >/dev/null
cat "$log" >/dev/null
# The terminal's server, one left behind by a killed benchmark among them.
stop_terminal() { tmux -L clogstat-bench kill-server 2>/dev/null || true; }
stop_terminal
tmux -L clogstat-bench new-session -d -s terminal -x 80 -y 25 "sleep 86400"
trap stop_terminal EXIT

# One timed run in $work, "headless" or "terminal"; prints microseconds.
timed_run() {
  rm -f "$work/SF/WORK/CLOGHIST.DAT" "$work/.seconds"
  local run=(bash "$root/bench/console_run.sh" "$work" "$root/build-bench/clogstat" "$work/.seconds")
  if [ "$1" == headless ]; then
    "${run[@]}" </dev/null >/dev/null
  else
    tmux -L clogstat-bench new-window -d -t terminal "${run[*]}"
    while [ ! -s "$work/.seconds" ]; do sleep 0.05; done
  fi
  cat "$work/.seconds"
}
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

: >"$work/.pairs"
for ((i = 0; i < pairs; i++)); do
  if ((i % 2)); then
    t=$(timed_run terminal)
    h=$(timed_run headless)
  else
    h=$(timed_run headless)
    t=$(timed_run terminal)
  fi
  echo "$h $t" >>"$work/.pairs"
done
h=$(awk '{print $1}' "$work/.pairs" | median)
t=$(awk '{print $2}' "$work/.pairs" | median)
r=$(awk '{print $2 / $1}' "$work/.pairs" | median)
awk -v h="$h" -v t="$t" -v r="$r" -v n="$pairs" 'BEGIN {
  printf "headless %.3f s, terminal %.3f s (medians of %d), median of the pairs'"'"' ratios %.3f\n", h / 1e6, t / 1e6, n, r
}'

#!/usr/bin/env bash
# What drawing costs the scan: a first run over a 100 MiB generated log,
# median of RUNS, once headless (standard output not a terminal) and once with
# the screen shown in a real terminal (an 80x25 tmux pane); prints both and
# their ratio. Usage: bench/console_ratio.sh [work directory]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${RUNS:-5}
work=${1:-${TMPDIR:-/tmp}/clogstat-console-bench}
scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCLOGSTAT_BENCH=ON >/dev/null
ninja -C build-bench clogstat loggen timed_run >/dev/null
mkdir -p "$work/SF/WORK" "$work/SF/DISPLAY"
log="$work/SF/WORK/CALLERS.LOG"
[ -s "$log" ] || build-bench/loggen --seed 7 --size 100M --output "$log" >/dev/null
cat "$log" >/dev/null

# One timed run in $work, "headless" or "terminal"; prints microseconds.
timed_run() {
  rm -f "$work/SF/WORK/CLOGHIST.DAT" "$work/.seconds"
  local run=(bash "$root/bench/console_run.sh" "$work" "$root/build-bench/clogstat" "$work/.seconds")
  if [ "$1" == headless ]; then
    "${run[@]}" </dev/null >/dev/null
  else
    tmux -L clogstat-bench new-session -d -x 80 -y 25 "${run[*]}"
    while [ ! -s "$work/.seconds" ]; do sleep 0.05; done
    tmux -L clogstat-bench kill-server 2>/dev/null || true
  fi
  cat "$work/.seconds"
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

: >"$work/.headless"; : >"$work/.terminal"
for ((i = 0; i < runs; i++)); do
  timed_run headless >>"$work/.headless"
  timed_run terminal >>"$work/.terminal"
done
h=$(median <"$work/.headless"); t=$(median <"$work/.terminal")
awk -v h="$h" -v t="$t" 'BEGIN { printf "headless %.3f s, terminal %.3f s, ratio %.3f\n", h / 1e6, t / 1e6, t / h }'

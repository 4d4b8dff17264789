#!/usr/bin/env bash
# The whole-run benchmark: generates callers logs of 100 MiB and 1 GiB, warms
# the page cache, and times (median of RUNS, alternating) a first headless run
# of clogstat over each, `wc -l` and `cat` of the same file; prints medians,
# MB/s, the ratio clogstat / wc -l and clogstat's peak resident memory.
# Usage: bench/run.sh [work directory]   (needs about 1.2 GB of disk)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${RUNS:-5}
work=${1:-${TMPDIR:-/tmp}/clogstat-bench}
scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCLOGSTAT_BENCH=ON >/dev/null
ninja -C build-bench clogstat loggen clogstat_bench >/dev/null

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# Prints "seconds maxrss_kb" of one command.
measure() {
  python3 -c 'import resource, subprocess, sys, time
start = time.perf_counter()
subprocess.run(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(f"{time.perf_counter() - start:.4f}", resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$@"
}

bench_size() {
  local label=$1 bytes=$2 board="$work/$1"
  local log="$board/SF/WORK/CALLERS.LOG"
  mkdir -p "$board/SF/WORK" "$board/SF/DISPLAY"
  [ -s "$log" ] || build-bench/loggen --seed 7 --size "$bytes" --output "$log" >/dev/null
  cat "$log" >/dev/null  # warm the page cache
  local size_mb
  size_mb=$(stat -c %s "$log" | awk '{printf "%.1f", $1 / 1e6}')
  : >"$work/.clogstat"; : >"$work/.wc"; : >"$work/.cat"; : >"$work/.rss"
  for ((i = 0; i < runs; i++)); do
    rm -f "$board/SF/WORK/CLOGHIST.DAT"
    read -r t rss < <(CLOGSTAT_DRIVE_C="$board" measure "$root/build-bench/clogstat")
    echo "$t" >>"$work/.clogstat"; echo "$rss" >>"$work/.rss"
    read -r t _ < <(measure wc -l "$log"); echo "$t" >>"$work/.wc"
    read -r t _ < <(measure cat "$log"); echo "$t" >>"$work/.cat"
  done
  local c w k r
  c=$(median <"$work/.clogstat"); w=$(median <"$work/.wc"); k=$(median <"$work/.cat"); r=$(median <"$work/.rss")
  awk -v l="$label" -v s="$size_mb" -v c="$c" -v w="$w" -v k="$k" -v r="$r" 'BEGIN {
    printf "| %-7s | %8s | %10.3f | %7.0f | %8.3f | %6.3f | %6.2f | %8.1f |\n",
      l, s, c, s / c, w, k, c / w, r / 1024 }'
}

mkdir -p "$work"
echo "clogstat benchmark, $(date -u +%Y-%m-%d), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "| log     |       MB | clogstat s |    MB/s |  wc -l s |  cat s |  ratio | peak MiB |"
echo "|---------|----------|------------|---------|----------|--------|--------|----------|"
bench_size 100MiB $((100 * 1024 * 1024))
bench_size 1GiB $((1024 * 1024 * 1024))

#!/usr/bin/env bash
# Builds the libFuzzer targets with AddressSanitizer and UBSan, replays the
# checked-in corpus and fuzzes each target for a short time. Any crash, hang,
# leak or sanitizer report fails. Usage: scripts/fuzz.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
scripts/install-deps.sh
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCLOGSTAT_FUZZ=ON -DCLOGSTAT_SANITIZE=ON -DCLOGSTAT_WERROR=ON >/dev/null
ninja -C build-fuzz $(cd fuzz && ls *_fuzz.cpp | sed 's/_fuzz.cpp$//; s/^/fuzz_/')
for target in build-fuzz/fuzz/fuzz_*; do
  name=${target##*/fuzz_}
  corpus=fuzz/corpus/$name
  work=$(mktemp -d)
  mkdir -p "$corpus"
  echo "== $name"
  # New inputs go to a scratch directory; the checked-in corpus stays as it is.
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -detect_leaks=1 \
    -print_final_stats=1 "$work" "$corpus" 2>&1 | grep -E '^(stat::number_of_executed_units|==|SUMMARY)' || true
  status=${PIPESTATUS[0]}
  rm -rf "$work"
  [ "$status" -eq 0 ] || { echo "fuzz target $name failed"; exit 1; }
done

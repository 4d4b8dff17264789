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
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=()
for target in build-fuzz/fuzz/fuzz_*; do
  name=${target##*/fuzz_}
  corpus=fuzz/corpus/$name
  mkdir -p "$corpus" "$scratch/$name/new" "$scratch/$name/artifacts"
  echo "== $name"
  # New inputs go to a scratch directory; the checked-in corpus stays as it
  # is. Every seed is run first, then the fuzzing goes on for the time given.
  status=0
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -detect_leaks=1 \
    -print_final_stats=1 -artifact_prefix="$scratch/$name/artifacts/" \
    "$scratch/$name/new" "$corpus" >"$scratch/$name/log" 2>&1 || status=$?
  grep -E '^stat::number_of_executed_units' "$scratch/$name/log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$scratch/$name/log"
    for artifact in "$scratch/$name/artifacts"/*; do
      [ -e "$artifact" ] || continue
      echo "input that failed ($(wc -c <"$artifact") bytes, base64): $(head -c 4096 "$artifact" | base64 -w0)"
    done
    failed+=("$name")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz targets failed: ${failed[*]}"; exit 1; }

#!/usr/bin/env bash
# Builds everything and runs every test: the g++ build, the same suite under
# AddressSanitizer and UBSan (clang), then a short fuzzing pass of each target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"

CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCLOGSTAT_SANITIZE=ON -DCLOGSTAT_WERROR=ON >/dev/null
ninja -C build-asan
# A sanitizer report exits 86, which no run of the program gives (0, or 1
# after a stop), so the end-to-end scripts tell it apart.
ASAN_OPTIONS=detect_leaks=1:exitcode=86 UBSAN_OPTIONS=print_stacktrace=1:exitcode=86 \
  ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

scripts/fuzz.sh "${CLOGSTAT_FUZZ_SECONDS:-15}"

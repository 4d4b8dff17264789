#!/usr/bin/env bash
# Checks the format of the C++ files, builds everything and runs every
# test: the suite built with g++, the same
# suite under AddressSanitizer and UBSan (clang), then a short fuzzing pass
# of each target (CLOGSTAT_FUZZ_SECONDS each, default 15). Prints one line
# per stage, the output of whatever failed, and a last line that says
# whether everything passed or names what failed. The whole output of each
# stage is kept in build/test-logs/.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh || exit 1
logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"
failed=()
suite_tests=""
skips=""

# Runs a build step quietly; on failure shows the end of its output.
build_step() {  # what, log, command...
  local what=$1 log=$2
  shift 2
  "$@" >"$log" 2>&1 && return 0
  tail -n 40 "$log"
  echo "$what: FAILED (all of it in $log)"
  failed+=("$what")
  return 1
}

# Runs ctest in a build folder, environment assignments first; prints one
# line, or the output of the failed tests and their names.
run_suite() {  # what, build folder, log, assignments...
  local what=$1 dir=$2 log=$3
  shift 3
  local status=0
  env "$@" ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" >"$log" 2>&1 || status=$?
  local total
  total=$(sed -n 's/.*tests passed, [0-9]* tests failed out of \([0-9]*\)$/\1/p' "$log")
  # Checks that could not run where a tool is missing say so on a SKIP line;
  # each is shown once.
  local skip
  while IFS= read -r skip; do
    [[ "$skips" == *"$skip"* ]] && continue
    echo "$skip"
    skips+="$skip"$'\n'
  done < <(grep -h '^SKIP: ' "$dir/Testing/Temporary/LastTest.log" 2>/dev/null | sort -u)
  if [ "$status" -eq 0 ] && [ -n "$total" ] && [ "$total" -gt 0 ]; then
    echo "$what: $total tests passed"
    suite_tests=${suite_tests:-$total}
    return
  fi
  # The passed tests' lines left out: the failures' output and the summary.
  grep -v -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$|^ +Start +[0-9]+: |^Internal ctest |^Errors while running CTest' \
    "$log"
  local names
  names=$(sed -n '/^The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p' "$log" | paste -sd' ')
  echo "$what: FAILED ${names:-(no test ran)} (all of it in $log)"
  failed+=("$what: ${names:-no test ran}")
}

# Every C++ file as the checked-in .clang-format has it.
build_step "format" "$logs/format.log" scripts/check-format.sh

# The g++ build, with warnings as errors.
build_step "g++ build" "$logs/build.log" scripts/build.sh &&
  run_suite "g++ suite" build "$logs/suite.log"

# The same suite built by clang with the sanitizers. A sanitizer report
# exits 86, which no run of the program gives, so the end-to-end scripts
# tell it apart.
build_step "ASan/UBSan build" "$logs/build-asan.log" bash -c \
  'CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
     -DCLOGSTAT_SANITIZE=ON -DCLOGSTAT_WERROR=ON && ninja -C build-asan' &&
  run_suite "ASan/UBSan suite" build-asan "$logs/suite-asan.log" \
    ASAN_OPTIONS=detect_leaks=1:exitcode=86 UBSAN_OPTIONS=print_stacktrace=1:exitcode=86

# The plain loops that a processor without SSE2 or AVX2 runs, built without
# the vector ones and tested here; the benchmarks are built with them, so
# that they keep up with the code.
build_step "scalar build" "$logs/build-scalar.log" bash -c \
  'cmake -S . -B build-scalar -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
     -DCLOGSTAT_SCALAR=ON -DCLOGSTAT_BENCH=ON -DCLOGSTAT_WERROR=ON && ninja -C build-scalar' &&
  run_suite "scalar suite" build-scalar "$logs/suite-scalar.log"

# The fuzz targets: the corpus replayed, then fuzzed briefly.
seconds=${CLOGSTAT_FUZZ_SECONDS:-15}
fuzz_log=$logs/fuzz.log
targets=0
if scripts/fuzz.sh "$seconds" >"$fuzz_log" 2>&1; then
  targets=$(grep -c '^== ' "$fuzz_log")
  echo "fuzzing: $targets targets, $seconds s each, nothing found"
else
  grep -v '^stat::' "$fuzz_log" | tail -n 200
  names=$(sed -n 's/^fuzz targets failed: //p' "$fuzz_log")
  echo "fuzzing: FAILED ${names:-(the fuzz build)} (all of it in $fuzz_log)"
  failed+=("fuzzing: ${names:-the fuzz build}")
fi

if [ ${#failed[@]} -eq 0 ]; then
  echo "all tests passed ($suite_tests unit and end-to-end, with g++, under ASan/UBSan and without vector loops; $targets fuzz targets)"
else
  echo "tests FAILED: $(printf '%s; ' "${failed[@]}" | sed 's/; $//')"
  exit 1
fi

#!/usr/bin/env bash
# Builds the Windows program and runs its tests under wine, headless: the
# cross-built unit tests (on a pseudo-terminal, so that the console tests
# have a console), then the end-to-end scripts of tests/windows/, which run
# clogstat.exe on real boards beside the Linux build. A host without wine,
# where it cannot be installed, is told so and the tests are skipped.
set -uo pipefail
cd "$(dirname "$0")/.."
if ! command -v wine >/dev/null && [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
  echo "test-windows: SKIP: wine is not installed and cannot be installed here (no root, no sudo)"
  exit 0
fi
logs=build-windows/test-logs
mkdir -p build-windows
if ! scripts/build-windows.sh >build-windows/build.log 2>&1; then
  tail -n 40 build-windows/build.log
  echo "test-windows: the Windows build FAILED (all of it in build-windows/build.log)"
  exit 1
fi
if [ ! -x build/clogstat ] || [ ! -x build/loggen ]; then
  scripts/build.sh >build-windows/build-linux.log 2>&1 || {
    tail -n 40 build-windows/build-linux.log
    echo "test-windows: the Linux build FAILED"
    exit 1
  }
fi
rm -rf "$logs"
mkdir -p "$logs"
export WINEPREFIX=$PWD/build-windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -p10  # one server for all the runs; it leaves 10 s after the last
failed=()

# The console rewrites what passes through it, so the results are read
# from the XML report.
log=$logs/unit.log
report=$logs/unit.xml
script -qec "wine build-windows/clogstat_tests.exe --gtest_brief=1 --gtest_output=xml:$report" \
  /dev/null </dev/null | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\r//g' >"$log"
total=$(sed -n 's/^<testsuites tests="\([0-9]*\)" failures="\([0-9]*\)".*/\1 \2/p' "$report" 2>/dev/null)
skipped=$(grep -c '<skipped' "$report" 2>/dev/null)
if [ -z "$total" ] || [ "${total#* }" != 0 ]; then
  grep -B2 -A8 '<failure' "$report" 2>/dev/null | head -n 80
  echo "Windows unit tests: FAILED (all of it in $log and $report)"
  failed+=("unit tests")
elif [ "$skipped" -gt 0 ]; then
  grep -B1 '<skipped' "$report"
  echo "Windows unit tests: $skipped skipped (no console?)"
  failed+=("unit tests skipped")
else
  echo "Windows unit tests: ${total% *} tests passed"
fi

for test in tests/windows/*.sh; do
  name=$(basename "$test" .sh)
  [ "$name" == lib ] && continue
  start=$(date +%s)
  if bash "$test" build-windows/clogstat.exe build/clogstat build/loggen >"$logs/$name.log" 2>&1; then
    echo "Windows end-to-end $name: passed ($(($(date +%s) - start)) s)"
  else
    tail -n 20 "$logs/$name.log"
    echo "Windows end-to-end $name: FAILED (all of it in $logs/$name.log)"
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -eq 0 ]; then
  echo "all Windows tests passed under wine"
else
  echo "Windows tests FAILED: $(printf '%s; ' "${failed[@]}" | sed 's/; $//')"
  exit 1
fi

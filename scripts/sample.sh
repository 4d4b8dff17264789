#!/usr/bin/env bash
# Builds clogstat and runs it on a copy of the bundled sample board, then
# shows what it produced. The copy is build/sample-board (drive C:), made
# afresh at every run; nothing outside build/ is changed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
mkdir -p build
echo "Building build/clogstat..."
scripts/build.sh >build/sample-build.log 2>&1 || {
  tail -n 40 build/sample-build.log
  echo "sample.sh: the build failed; all its output is in build/sample-build.log" >&2
  exit 1
}
board=$PWD/build/sample-board
rm -rf "$board"
mkdir -p "$board"
cp -r sample/SF "$board/"
rm -f "$board/SF/DISPLAY/.keep"
status=0
(cd "$board" && CLOGSTAT_DRIVE_C="$board" ../clogstat </dev/null >/dev/null) || status=$?
echo "Sample board (drive C:): $board   exit status: $status"
echo
echo "== C:\\SF\\WORK\\CLOGSTAT.CFG (the six values)"
tr -d '\r' <"$board/SF/WORK/CLOGSTAT.CFG" | head -n 6
echo "== C:\\SF\\WORK\\CLOGHIST.DAT (the 19 running totals)"
tr -d '\r' <"$board/SF/WORK/CLOGHIST.DAT" | paste -sd' '
for file in "$board"/SF/DISPLAY/*; do
  echo
  echo "== C:\\SF\\DISPLAY\\$(basename "$file")"
  # Code page 437 to UTF-8; the colour file's ANSI sequences pass to the terminal.
  tr -d '\f' <"$file" | iconv -f CP437 -t UTF-8 | tr -d '\r'
done

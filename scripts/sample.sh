#!/usr/bin/env bash
# Builds clogstat, runs it on a copy of the bundled sample board in a scratch
# directory (drive C:) and shows what it produced.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
board=$(mktemp -d "${TMPDIR:-/tmp}/clogstat-sample.XXXXXX")
cp -r sample/SF "$board/"
rm -f "$board/SF/DISPLAY/.keep"
status=0
CLOGSTAT_DRIVE_C="$board" build/clogstat </dev/null >/dev/null || status=$?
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

#!/usr/bin/env bash
# The colour bulletin of a real run renders as ANSI art: ansilove turns it
# (and every checked-in colour bulletin) into a PNG of 80 columns without an
# error.
source "$(dirname "$0")/lib.sh"
golden="$(dirname "$0")/../golden"

need_tools ansilove

mkdir -p "$drive/SF/WORK" "$drive/SF/DISPLAY"
"$loggen" --seed 5 --size $((256 * 1024)) --output "$drive/SF/WORK/CALLERS.LOG" >/dev/null
run_clogstat
expect_eq "$status" 0 "exit status"
[ -s "$drive/SF/DISPLAY/BULLET8.BBS" ] || fail "no plain bulletin"

# Renders one colour bulletin; the PNG is 640 pixels wide (80 columns of 8).
render() {
  local png="$drive/render.png"
  rm -f "$png"
  ansilove -q -o "$png" "$1" >"$drive/.ansilove" 2>&1 || fail "ansilove failed on $1: $(cat "$drive/.ansilove")"
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ] || fail "$1: no PNG"
  local width=$(( $(od -An -tu1 -j16 -N4 "$png" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}') ))
  expect_eq "$width" 640 "$1: PNG width"
}
render "$drive/SF/DISPLAY/BULLET8.CLR"
for file in "$golden"/*.clr; do render "$file"; done

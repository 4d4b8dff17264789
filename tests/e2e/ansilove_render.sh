#!/usr/bin/env bash
# The colour bulletin of a real run renders as ANSI art: ansilove turns it
# (and every checked-in colour bulletin) into a PNG of 80 columns, and every
# bar cell is drawn in its row's colour, as a DOS screen shows it.
source "$(dirname "$0")/lib.sh"
golden="$(dirname "$0")/../golden"

need_tools ansilove python3

mkdir -p "$drive/SF/WORK" "$drive/SF/DISPLAY"
"$loggen" --seed 5 --size $((256 * 1024)) --output "$drive/SF/WORK/CALLERS.LOG" >/dev/null
run_clogstat
expect_eq "$status" 0 "exit status"
[ -s "$drive/SF/DISPLAY/BULLET8.BBS" ] || fail "no plain bulletin"

# The row colour cycle as a DOS screen shows it: bright blue, green, cyan,
# red, magenta, yellow and white, then green, cyan, red, magenta and yellow.
# Total callers opens with the first colour; each later row moves on when
# its value is above 0.

# Renders one colour bulletin and checks each bar's cells: 8 by 16 pixels a
# cell, every lit pixel in the row's colour, and at least one lit. The
# colours are those of the cycle over the rows of the plain twin, when one
# is given; else those the file's own sequences set.
render() {  # colour bulletin [plain bulletin]
  local png="$drive/render.png"
  rm -f "$png"
  ansilove -q -o "$png" "$1" >"$drive/.ansilove" 2>&1 || fail "ansilove failed on $1: $(cat "$drive/.ansilove")"
  py - "$png" "$1" "${2:-}" <<'PY' || fail "$1: the rendered bars"
import sys
from lib import VGA, bulletin_lines, read_png
CYCLE = [VGA[i] for i in (9, 10, 11, 12, 13, 14, 15, 2, 3, 4, 5, 6)]
image = read_png(sys.argv[1])
lines = bulletin_lines(open(sys.argv[2], "rb").read())
expected = {}
if sys.argv[3]:
    plain = open(sys.argv[3], "rb").read().decode("cp437").split("\r\n")
    step = -1
    for row, line in enumerate(plain):
        if " : " not in line: continue
        if float(line.split()[-1]) > 0 or step < 0:
            step = (step + 1) % 12
        expected[row] = CYCLE[step]
assert len(image[0]) == 640, f"{len(image[0])} pixels wide, not 80 columns of 8"
assert len(image) == 16 * len(lines), f"{len(image)} pixels high for {len(lines)} lines"
bars = 0
for row, (text, bar) in enumerate(lines):
    if not bar: continue
    first, count, shade = bar
    shade = expected.get(row, shade) if sys.argv[3] else shade
    for cell in range(first, first + count):
        pixels = [image[y][x] for y in range(16 * row, 16 * row + 16) for x in range(8 * cell, 8 * cell + 8)]
        lit = {p for p in pixels if p != (0, 0, 0)}
        assert lit == {shade}, f"line {row + 1} ({text.strip()[:18]}), cell {cell + 1}: {lit}, expected {shade}"
    bars += 1
print(f"{sys.argv[2]}: {bars} bars in their colours")
PY
}
render "$drive/SF/DISPLAY/BULLET8.CLR" "$drive/SF/DISPLAY/BULLET8.BBS"
for file in "$golden"/*.clr; do
  plain=${file%.clr}.bbs
  render "$file" "$([ -f "$plain" ] && echo "$plain")"
done

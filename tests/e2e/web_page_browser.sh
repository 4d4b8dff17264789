#!/usr/bin/env bash
# The web page in a real browser: headless Chromium takes a screenshot of
# the page of a generated board, and the pixels at each row's bar cells are
# that row's colour in the colour bulletin; the text of the page, as the
# browser parsed it, is the colour bulletin's cells, the same lines as the
# UTF-8 text but for its footer (the plain footer has one blank line more
# and a blank after the credit line).
source "$(dirname "$0")/lib.sh"
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "SKIP: chromium is not installed (scripts/install-deps.sh installs it)"
  exit 0
fi
need_tools python3

mkdir -p "$drive/SF/WORK" "$drive/SF/DISPLAY" "$drive/web"
printf '0\r\nHarbour <Light> & "Co"\r\nC:\\SF\\WORK\r\nC:\\SF\\DISPLAY\r\nBULLET8.BBS\r\nBULLET8.CLR\r\n' \
  >"$drive/SF/WORK/CLOGSTAT.CFG"
"$loggen" --seed 11 --size $((1024 * 1024)) --output "$drive/SF/WORK/CALLERS.LOG" --counts /dev/null
run_clogstat --html=web/stats.html --text=web/stats.txt
expect_eq "$status" 0 "exit status ($(cat "$drive/.stderr"))"

# A fresh profile, no network, no sandbox only where root cannot have one.
flags=(--headless --disable-gpu --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --user-data-dir="$drive/profile"
  --hide-scrollbars --force-device-scale-factor=1 --window-size=800,700)
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
page="file://$drive/web/stats.html"
(cd "$drive" && timeout 120 "$browser" "${flags[@]}" --screenshot="$drive/page.png" "$page") \
  >"$drive/.browser" 2>&1 || fail "chromium took no screenshot: $(tail -n 5 "$drive/.browser")"
(cd "$drive" && timeout 120 "$browser" "${flags[@]}" --dump-dom "$page") >"$drive/dom.html" 2>"$drive/.browser" ||
  fail "chromium gave no page: $(tail -n 5 "$drive/.browser")"

py - "$drive/page.png" "$drive/SF/DISPLAY/BULLET8.CLR" "$drive/dom.html" "$drive/web/stats.txt" <<'PY'
import html.parser, sys
from lib import bulletin_lines, read_png

def fail(message):
    print("FAIL:", message, file=sys.stderr)
    sys.exit(1)

# The colour of each line's bar cells, as a DOS screen shows the colour
# bulletin.
shown = bulletin_lines(open(sys.argv[2], "rb").read())
lines = [text for text, _ in shown]
bars = [bar for _, bar in shown]

image = read_png(sys.argv[1])
lit = lambda p: max(p) > 60
# The page's geometry: 8 pixels of padding, lines of one em (16 pixels in a
# window 800 wide); the cell width from the credit line, 80 cells wide.
em = 16
credit = len(lines) - 1
assert len(lines[credit]) == 80, lines[credit]
xs = [x for y in range(8 + em * credit, 8 + em * (credit + 1)) for x in range(len(image[0])) if lit(image[y][x])]
if not xs: fail("the credit line is not drawn")
cell = (max(xs) - min(xs) + 1) / 79.6
checked = 0
for i, bar in enumerate(bars):
    if not bar: continue
    first, count, shade = bar
    y0, y1 = 8 + em * i + em // 5, 8 + em * (i + 1) - em // 5
    x0, x1 = int(8 + cell * (first + 0.25)), int(8 + cell * (first + count - 0.25))
    pixels = [image[y][x] for y in range(y0, y1) for x in range(x0, x1) if lit(image[y][x])]
    if len(pixels) < 4: fail(f"line {i}: the bar cells are not drawn (x {x0}-{x1}, y {y0}-{y1})")
    norm = sum(c * c for c in shade)
    def fits(p):
        alpha = sum(a * b for a, b in zip(p, shade)) / norm
        return max(abs(a - alpha * b) for a, b in zip(p, shade)) < 40
    share = sum(map(fits, pixels)) / len(pixels)
    brightest = max(pixels, key=sum)
    if share < 0.9 or max(abs(a - b) for a, b in zip(brightest, shade)) > 48:
        fail(f"line {i} ({lines[i].strip()[:20]}): bar pixels {brightest}, {share:.0%} fit, expected {shade}")
    # The blank after the bar is dark: the cells sampled were the bar's.
    gap = [image[y][x] for y in range(y0, y1) for x in range(int(8 + cell * (first + count + 0.2)), int(8 + cell * (first + count + 0.8)))]
    if any(map(lit, gap)): fail(f"line {i}: the cell after the bar is not blank ({cell:.2f} px cells)")
    checked += 1
if checked < 5: fail(f"only {checked} bars checked")

class PreText(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.inside, self.text, self.title = 0, "", ""
        self.tag = None
    def handle_starttag(self, tag, attrs):
        self.tag = tag
        self.inside += tag == "pre"
    def handle_endtag(self, tag):
        self.tag = None
        self.inside -= tag == "pre"
    def handle_data(self, data):
        if self.inside: self.text += data
        elif self.tag == "title": self.title += data
dom = PreText()
dom.feed(open(sys.argv[3], encoding="utf-8").read())
page_lines = dom.text.split("\n")
if page_lines[-1] == "": page_lines.pop()
if page_lines != lines: fail(f"the page's text is not the colour bulletin's cells:\n{page_lines}\n{lines}")
text_lines = open(sys.argv[4], encoding="utf-8").read().split("\n")[:-1]
if text_lines[:-3] != page_lines[:-2] or text_lines[-1] != page_lines[-1] + " ":
    fail("the page's lines are not those of the UTF-8 text")
if dom.title != "Harbour <Light> & \"Co\"": fail(f"title {dom.title!r}")
print(f"web page: {checked} bars in their colours, the text as the bulletin's ({cell:.2f} px cells)")
PY

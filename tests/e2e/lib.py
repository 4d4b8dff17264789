"""Shared by the end-to-end scripts: the colours of terminal output and of
the colour bulletin, and the pixels of a PNG. Scripts reach it through the
py function of lib.sh."""
import re
import struct
import zlib

# The 16 colours of the DOS text screen, in its own order, and where each
# ANSI colour (SGR 30 to 37) stands in it.
VGA = [(0, 0, 0), (0, 0, 0xAA), (0, 0xAA, 0), (0, 0xAA, 0xAA), (0xAA, 0, 0), (0xAA, 0, 0xAA),
       (0xAA, 0x55, 0), (0xAA, 0xAA, 0xAA), (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55),
       (0x55, 0xFF, 0xFF), (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]
ANSI_TO_VGA = [0, 4, 2, 6, 1, 5, 3, 7]
SGR = re.compile(r"\x1b\[([0-9;]*)m")


class Sgr:
    """The colours a terminal has in force, "fg/bg" as SGR codes ("93/44"
    is yellow on blue), "-" for the terminal's own."""

    def __init__(self):
        self.fg = self.bg = "-"

    def apply(self, params):
        for p in (params or "0").split(";"):
            n = int(p or 0)
            if n == 0: self.fg = self.bg = "-"
            elif 30 <= n <= 37 or 90 <= n <= 97: self.fg = str(n)
            elif n == 39: self.fg = "-"
            elif 40 <= n <= 47: self.bg = str(n)
            elif n == 49: self.bg = "-"

    def colours(self):
        return self.fg + "/" + self.bg


def pane_cells(text, rows=25, columns=80):
    """A pane captured by tmux (capture-pane -p -e) as rows of (character,
    colours). tmux writes an SGR sequence only where the colours change,
    also from the end of one line to the next."""
    sgr, screen = Sgr(), []
    for line in text.split("\n")[:rows]:
        row, i = [], 0
        while i < len(line):
            m = SGR.match(line, i)
            if m:
                sgr.apply(m.group(1))
                i = m.end()
                continue
            row.append((line[i], sgr.colours()))
            i += 1
        screen.append(row + [(" ", "-/-")] * (columns - len(row)))
    return screen + [[(" ", "-/-")] * columns] * (rows - len(screen))


def colours_before(text, marker):
    """The colours in force where the marker first stands in the text."""
    sgr = Sgr()
    for params in SGR.findall(text[:text.index(marker)]):
        sgr.apply(params)
    return sgr.colours()


def bulletin_lines(colour):
    """The lines of a colour bulletin (its bytes, after the form feed) as a
    DOS screen shows them: (text, bar), the bar (first cell's column from 0,
    cells, RGB colour) or None. SGR 0 resets, 1 is bright, 30-37 the colour."""
    assert colour[:1] == b"\f", "no form feed first"
    bold, fg, lines = False, 7, []
    for line in colour[1:].split(b"\r\n")[:-1]:
        cells, first, count, shade = b"", None, 0, None
        for piece in re.split(rb"(\x1b\[[0-9;]*m)", line):
            if piece.startswith(b"\x1b["):
                for code in [int(c) for c in piece[2:-1].split(b";") if c]:
                    if code == 0: bold, fg = False, 7
                    elif code == 1: bold = True
                    elif 30 <= code <= 37: fg = ANSI_TO_VGA[code - 30]
                continue
            for byte in piece:
                if byte == 0xB0:
                    first = len(cells) if first is None else first
                    count += 1
                    shade = VGA[fg + (8 if bold else 0)]
                cells += bytes([byte])
        lines.append((cells.decode("cp437"), (first, count, shade) if count else None))
    return lines


def read_png(path):
    """The pixels of a PNG, rows of RGB tuples: true colour with or without
    alpha at 8 bits, or a palette of 1 to 8 bits."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, header, palette, idat = 8, None, None, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR": header = body
        if kind == b"PLTE": palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        if kind == b"IDAT": idat += body
        pos += 12 + length
    width, height, depth, colour = struct.unpack(">IIBB", header[:10])
    assert (colour in (2, 6) and depth == 8) or (colour == 3 and depth in (1, 2, 4, 8)), (depth, colour)
    bits = {2: 24, 6: 32, 3: depth}[colour]
    step, stride = max(1, bits // 8), (width * bits + 7) // 8
    raw, rows, prev = zlib.decompress(idat), [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - step] if x >= step else 0
            b, c = prev[x], prev[x - step] if x >= step else 0
            if kind == 1: line[x] = (line[x] + a) & 255
            elif kind == 2: line[x] = (line[x] + b) & 255
            elif kind == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        if colour == 3:
            per = 8 // depth
            rows.append([palette[line[x // per] >> (8 - depth * (x % per + 1)) & (1 << depth) - 1]
                         for x in range(width)])
        else:
            rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        prev = line
    return rows

#!/usr/bin/env python3
"""Generate samples/sample_sheet.pcx (and a 3x PNG preview of it).

Glyphs come from GNU Unifont, read at run time from the Debian package
`unifont` (apt-get install unifont), file /usr/share/unifont/unifont.hex;
another .hex file may be given as the first argument.  The palette is
data/act1.dat (run data/make_palette.py first if it is missing).

The sheet is 16 x 16 cells of 8 x 16 pixels (128 x 256 pixels).  Cell c
holds the glyph of Latin-1 code point c:
    index 1  letter body (white)
    index 3  shadow, one pixel right and one below, on background pixels
    index 4  a small hollow box for the control codes 0..31 and 127..159
    index 0  background
U+00AD (soft hyphen) is a wide glyph in Unifont; the hyphen is used instead.

After writing, the PCX is decoded again and compared with what was drawn.

Usage: python3 samples/make_sample_sheet.py [path/to/unifont.hex]
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
HEX_PATH = "/usr/share/unifont/unifont.hex"
CELL_W, CELL_H = 8, 16
WIDTH, HEIGHT = 16 * CELL_W, 16 * CELL_H
BODY, SHADOW, BOX = 1, 3, 4


def read_hex_font(path):
    """Return {code point: 16 row bytes} for the 8-pixel-wide glyphs 0..255."""
    glyphs = {}
    with open(path) as f:
        for line in f:
            code, _, bits = line.strip().partition(":")
            cp = int(code, 16)
            if cp < 256 and len(bits) == 32:
                glyphs[cp] = bytes.fromhex(bits)
    return glyphs


def read_palette():
    """Palette as 256 (R, G, B), from the B, G, R file, through 6 bits."""
    with open(os.path.join(HERE, "..", "data", "act1.dat"), "rb") as f:
        data = f.read()
    assert len(data) == 768
    expand = lambda v: ((v >> 2) << 2) | (v >> 6)  # (v6 << 2) | (v6 >> 4)
    return [tuple(expand(data[3 * i + k]) for k in (2, 1, 0)) for i in range(256)]


def draw_sheet(glyphs):
    px = [[0] * WIDTH for _ in range(HEIGHT)]
    for c in range(256):
        x0, y0 = (c % 16) * CELL_W, (c // 16) * CELL_H
        rows = glyphs.get(0x2D if c == 0xAD else c)
        if rows is None:  # control code: hollow 5 x 7 box
            for y in range(5, 12):
                for x in range(1, 6):
                    if y in (5, 11) or x in (1, 5):
                        px[y0 + y][x0 + x] = BOX
            continue
        on = lambda x, y: 0 <= x < CELL_W and 0 <= y < CELL_H and rows[y] >> (7 - x) & 1
        for y in range(CELL_H):
            for x in range(CELL_W):
                if on(x, y):
                    px[y0 + y][x0 + x] = BODY
                elif on(x - 1, y - 1):
                    px[y0 + y][x0 + x] = SHADOW
    return px


def rle_line(line):
    out, i = bytearray(), 0
    while i < len(line):
        v, n = line[i], 1
        while i + n < len(line) and n < 63 and line[i + n] == v:
            n += 1
        if n > 1 or v >= 0xC0:
            out += bytes((0xC0 | n, v))
        else:
            out.append(v)
        i += n
    return out


def encode_pcx(px, palette):
    h, w = len(px), len(px[0])
    assert w % 2 == 0
    header = struct.pack("<BBBBHHHHHH48sBBHH", 0x0A, 5, 1, 8, 0, 0, w - 1, h - 1,
                         72, 72, bytes(v for c in palette[:16] for v in c),
                         0, 1, w, 1)
    header += bytes(128 - len(header))
    body = b"".join(rle_line(line) for line in px)
    return header + body + b"\x0c" + bytes(v for c in palette for v in c)


def decode_pcx(data):
    """Minimal 8-bit 1-plane PCX reader: returns (pixel rows, palette)."""
    (manuf, version, enc, bpp, xmin, ymin, xmax, ymax) = struct.unpack_from("<BBBBHHHH", data)
    planes, bpl = data[65], struct.unpack_from("<H", data, 66)[0]
    assert (manuf, version, enc, bpp, planes) == (0x0A, 5, 1, 8, 1)
    w, h = xmax - xmin + 1, ymax - ymin + 1
    pos, rows = 128, []
    for _ in range(h):
        line = bytearray()
        while len(line) < bpl:
            b = data[pos]
            pos += 1
            if b >= 0xC0:
                line += bytes([data[pos]]) * (b & 0x3F)
                pos += 1
            else:
                line.append(b)
        assert len(line) == bpl, "run crosses a scan line"
        rows.append(list(line[:w]))
    assert data[pos] == 0x0C and len(data) == pos + 1 + 768
    pal = data[pos + 1:]
    return rows, [tuple(pal[3 * i:3 * i + 3]) for i in range(256)]


def write_png(path, px, palette, scale):
    raw = bytearray()
    for line in px:
        wide = bytes(v for v in line for _ in range(scale))
        raw += (b"\0" + wide) * scale
    chunk = lambda t, b: struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b))
    ihdr = struct.pack(">IIBBBBB", len(px[0]) * scale, len(px) * scale, 8, 3, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
                + chunk(b"PLTE", bytes(v for c in palette for v in c))
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    hex_path = sys.argv[1] if len(sys.argv) > 1 else HEX_PATH
    if not os.path.exists(hex_path):
        sys.exit(f"{hex_path} not found: apt-get install unifont")
    palette = read_palette()
    px = draw_sheet(read_hex_font(hex_path))
    pcx = encode_pcx(px, palette)
    rows, pal = decode_pcx(pcx)
    assert rows == px and pal == palette, "PCX self-check failed"
    with open(os.path.join(HERE, "sample_sheet.pcx"), "wb") as f:
        f.write(pcx)
    write_png(os.path.join(HERE, "sample_sheet.png"), px, palette, 3)
    print(f"wrote sample_sheet.pcx ({len(pcx)} bytes) and sample_sheet.png")


if __name__ == "__main__":
    main()

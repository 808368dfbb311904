#!/usr/bin/env python3
"""Makes docs/sample-sheet.png, the README's picture of the sample font's glyph sheet.

Runs the built program on samples/sample.dc6 in a scratch directory, decodes the PCX sheet
it writes (8 bits per pixel, one plane, run-length coded, 256-colour palette at the end) and
writes it scaled up as an indexed PNG with the same palette. Python 3 standard library only.

    python3 scripts/make-readme-picture.py [PROGRAM] [--scale N]

PROGRAM defaults to build/dedevuz (with act1.dat beside it, as the build leaves it).
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def fail(message):
    sys.exit("make-readme-picture: " + message)


def le16(data, offset):
    return data[offset] | data[offset + 1] << 8


def decode_pcx(data):
    """Answers (width, height, pixel rows, palette as 768 RGB bytes)."""
    if len(data) < 128 + 769 or data[0] != 0x0A or data[2] != 1:
        fail("not a run-length coded PCX picture")
    if data[3] != 8 or data[65] != 1:
        fail("not an 8-bit, one-plane PCX picture")
    width = le16(data, 8) - le16(data, 4) + 1
    height = le16(data, 10) - le16(data, 6) + 1
    line_bytes = le16(data, 66)
    if data[-769] != 0x0C:
        fail("no 256-colour palette at the end of the PCX picture")
    palette = bytes(data[-768:])
    rows = []
    pos = 128
    end = len(data) - 769
    for _ in range(height):
        line = bytearray()
        while len(line) < line_bytes:
            if pos >= end:
                fail("PCX run-length data ends early")
            code = data[pos]
            pos += 1
            if code & 0xC0 == 0xC0:
                line += bytes([data[pos]]) * (code & 0x3F)
                pos += 1
            else:
                line.append(code)
        rows.append(bytes(line[:width]))
    return width, height, rows, palette


def png_chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body +
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def write_indexed_png(path, width, height, rows, palette, scale):
    raw = bytearray()
    for row in rows:
        wide = bytes(b for b in row for _ in range(scale))
        for _ in range(scale):
            raw.append(0)  # filter type: none
            raw += wide
    png = b"\x89PNG\r\n\x1a\n"
    png += png_chunk(b"IHDR", struct.pack(">IIBBBBB", width * scale, height * scale, 8, 3, 0, 0, 0))
    png += png_chunk(b"PLTE", palette)
    png += png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += png_chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", nargs="?", default=os.path.join(ROOT, "build", "dedevuz"))
    parser.add_argument("--scale", type=int, default=3)
    parser.add_argument("--output", default=os.path.join(ROOT, "docs", "sample-sheet.png"))
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    if not os.access(program, os.X_OK):
        fail(program + " is not there: build first (cmake -S . -B build && cmake --build build)")

    with tempfile.TemporaryDirectory() as work:
        shutil.copyfile(os.path.join(ROOT, "samples", "sample.dc6"), os.path.join(work, "sample.dc6"))
        status = subprocess.run([program, "sample.dc6"], cwd=work, stdin=subprocess.DEVNULL).returncode
        with open(os.path.join(work, "stdout.txt")) as f:
            said = f.read()
        if status != 0 or not said.startswith("making_pcx...ok"):
            fail("the program answered status %d, stdout.txt: %r" % (status, said))
        with open(os.path.join(work, "sample.pcx"), "rb") as f:
            width, height, rows, palette = decode_pcx(f.read())

    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    write_indexed_png(args.output, width, height, rows, palette, args.scale)
    print("%s: %d x %d sheet, scaled %dx" % (os.path.relpath(args.output), width, height, args.scale))


if __name__ == "__main__":
    main()

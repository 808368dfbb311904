#!/usr/bin/env python3
"""Generate data/act1.dat, the default palette of DEDEVUZ.

File format: 768 bytes, 256 entries of 3 bytes; entry i is the colour of
index i, stored as BLUE, GREEN, RED (0..255 each).  The converter keeps only
the top 6 bits of each byte, so every value written here is a multiple of 4
(at most 252) and no information is lost by the reduction.

Layout:
    0         background, black
    1..15     plain text colours: white, three greys, red, green, blue,
              yellow, cyan, magenta, orange, pink, lime, sky blue, tan
    16..31    grey ramp, 16 steps from 96 up to 248
    32..255   14 hues (evenly spaced around the colour wheel, starting at
              red) x 16 steps each: steps 0..9 run from a dim shade up to
              the pure hue, steps 10..15 fade from the hue towards white

No entry other than 0 is allowed to be dark: any colour whose perceived
brightness falls under MIN_BRIGHTNESS is lifted towards white until it
reaches it.  The script checks that entries 1..255 are all distinct after
the 6-bit reduction and all bright enough, then writes the file.

Usage: python3 data/make_palette.py   (rewrites data/act1.dat in place)
"""
import colorsys
import math
import os

MIN_BRIGHTNESS = 90  # perceived brightness, 0..255; black is 0
HUES = 14
STEPS = 16

TEXT_COLOURS = [  # (R, G, B) for indices 1..15
    (252, 252, 252), (192, 192, 192), (144, 144, 144), (104, 104, 104),
    (252, 76, 76), (76, 232, 76), (100, 132, 252), (252, 240, 64),
    (64, 236, 236), (236, 80, 236), (252, 156, 32), (252, 160, 196),
    (176, 252, 40), (136, 200, 252), (212, 180, 128),
]


def brightness(rgb):
    r, g, b = rgb
    return math.sqrt(0.299 * r * r + 0.587 * g * g + 0.114 * b * b)


def quantise(rgb):
    return tuple(min(252, int(round(v / 4.0)) * 4) for v in rgb)


def lift(rgb):
    """Mix a colour towards white until it is bright enough."""
    t = 0.0
    out = quantise(rgb)
    while brightness(out) < MIN_BRIGHTNESS:
        t += 0.01
        out = quantise(tuple(v + (255 - v) * t for v in rgb))
    return out


def ramp_colour(hue, step):
    r, g, b = colorsys.hsv_to_rgb(hue, 1.0, 1.0)
    if step < 10:
        v = 0.40 + 0.60 * step / 9  # shade: 0.40 .. 1.0 of the pure hue
        rgb = (r * v, g * v, b * v)
    else:
        w = 0.12 * (step - 9)       # tint: 12% .. 72% white
        rgb = (r + (1 - r) * w, g + (1 - g) * w, b + (1 - b) * w)
    return lift(tuple(c * 255 for c in rgb))


def build():
    pal = [(0, 0, 0)] + [quantise(c) for c in TEXT_COLOURS]
    pal += [(96 + 4 * round(k * 38 / 15),) * 3 for k in range(16)]
    for h in range(HUES):
        pal += [ramp_colour(h / HUES, s) for s in range(STEPS)]
    assert len(pal) == 256
    reduced = [tuple(v >> 2 for v in c) for c in pal]
    assert len(set(reduced[1:])) == 255, "entries 1..255 must be distinct"
    assert (0, 0, 0) not in reduced[1:]
    assert all(brightness(c) >= MIN_BRIGHTNESS for c in pal[1:])
    return pal


def main():
    pal = build()
    data = bytes(v for (r, g, b) in pal for v in (b, g, r))
    assert len(data) == 768
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "act1.dat")
    with open(path, "wb") as f:
        f.write(data)
    print("wrote", path)


if __name__ == "__main__":
    main()

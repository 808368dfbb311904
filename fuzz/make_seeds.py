#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora: small well-formed fonts and sheets at several cell sizes,
and crafted malformed files, into fuzz/corpus/{dc6,pcx,round_trip}/.

Run from anywhere: python3 fuzz/make_seeds.py [output-dir]. The output is deterministic.
"""
import os
import struct
import sys

FRAMES = 256


# --- pixels --------------------------------------------------------------------------------

class Xorshift:
    def __init__(self, seed):
        self.state = (seed * 2654435761 + 1) & 0xFFFFFFFF

    def next(self):
        s = self.state
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.state = s
        return s


def glyph_pixels(count, seed, background_percent=60):
    """Runs of 1 to 20 pixels, background (0) or glyph (1..255), like strokes of letters."""
    rng = Xorshift(seed)
    out = bytearray()
    while len(out) < count:
        run = 1 + rng.next() % 20
        background = rng.next() % 100 < background_percent
        for _ in range(run):
            out.append(0 if background else 1 + rng.next() % 255)
    return bytes(out[:count])


def sheet_of(cell_w, cell_h, seed):
    """Row-by-row pixels of a 16 x 16 sheet; some cells long runs, cell 0 empty."""
    w, h = 16 * cell_w, 16 * cell_h
    pixels = bytearray(glyph_pixels(w * h, seed))
    for y in range(cell_h):  # cell 0 (the space) is empty
        pixels[y * w:y * w + cell_w] = bytes(cell_w)
    if cell_w > 1:  # cell 1: one solid row, to reach runs cut at 127
        row = cell_h - 1
        start = row * w + cell_w
        pixels[start:start + cell_w] = bytes([0x7F]) * cell_w
    return w, h, bytes(pixels)


# --- DC6 -----------------------------------------------------------------------------------

def encode_cell(pixels, sheet_w, x0, y0, cell_w, cell_h):
    """The run stream of one cell, bottom row first, without the terminator bytes."""
    out = bytearray()
    for r in range(cell_h - 1, -1, -1):
        row = pixels[(y0 + r) * sheet_w + x0:(y0 + r) * sheet_w + x0 + cell_w]
        col = 0
        while True:
            n = 0
            while col + n < cell_w and row[col + n] == 0:
                n += 1
            if col + n == cell_w:
                out.append(0x80)
                break
            col += n
            while n >= 127:
                out.append(0xFF)
                n -= 127
            if n:
                out.append(0x80 | n)
            m = 0
            while col + m < cell_w and row[col + m] != 0:
                m += 1
            while m:
                run = min(m, 127)
                out.append(run)
                out += row[col:col + run]
                col += run
                m -= run
    return bytes(out)


def frame_bytes(width, height, stream, position, data_length=None):
    if data_length is None:
        data_length = len(stream)
    end = position + 32 + len(stream) + 3
    header = struct.pack('<8i', 0, width, height, 0, 0, 0, end, data_length)
    return header + stream + b'\xee\xee\xee'


def dc6_file(frames, pointers=None, header=(6, 1, 0, 0xEEEEEEEE, 1, 256)):
    """frames: list of (width, height, stream[, data_length]); pointers: frame index per glyph,
    or raw int offsets when given as ('raw', [256 ints])."""
    out = bytearray(struct.pack('<3iI2i', *header))
    out += bytes(4 * FRAMES)
    offsets = []
    for f in frames:
        offsets.append(len(out))
        out += frame_bytes(f[0], f[1], f[2], len(out), f[3] if len(f) > 3 else None)
    if pointers is None:
        pointers = list(range(len(frames))) * (FRAMES // max(1, len(frames)) + 1)
    if isinstance(pointers, tuple) and pointers[0] == 'raw':
        table = pointers[1]
    else:
        table = [offsets[p] for p in pointers[:FRAMES]]
    for i, v in enumerate(table):
        struct.pack_into('<i', out, 24 + 4 * i, v)
    return bytes(out)


def font_of(cell_w, cell_h, seed, distinct=FRAMES):
    """A font of the sheet's first `distinct` cells, glyph i using cell i % distinct."""
    w, _, pixels = sheet_of(cell_w, cell_h, seed)
    frames = []
    for b in range(distinct):
        stream = encode_cell(pixels, w, cell_w * (b % 16), cell_h * (b // 16), cell_w, cell_h)
        frames.append((cell_w, cell_h, stream))
    return dc6_file(frames, [i % distinct for i in range(FRAMES)])


def dc6_seeds():
    seeds = {
        'font_1x1': font_of(1, 1, 1),
        'font_5x7': font_of(5, 7, 2),
        'font_8x8_16_frames': font_of(8, 8, 3, 16),
        'font_12x3_64_frames': font_of(12, 3, 4, 64),
        'font_130x2_4_frames': font_of(130, 2, 5, 4),
        'font_3x20_one_frame': font_of(3, 20, 6, 1),
    }
    one_row = bytes([0x01, 0x05, 0x80])
    # Cells too large for any sheet, from files of 1083 bytes (every pointer to one header).
    seeds['huge_cell_4096x4096'] = dc6_file([(4096, 4096, one_row)], [0] * FRAMES)
    seeds['huge_cell_65535x1'] = dc6_file([(65535, 1, one_row)], [0] * FRAMES)
    seeds['huge_cell_1x65535'] = dc6_file([(1, 65535, one_row)], [0] * FRAMES)
    seeds['huge_cell_int32_max'] = dc6_file([(0x7FFFFFFF, 0x7FFFFFFF, one_row)], [0] * FRAMES)
    seeds['cell_at_side_limit_4095x1'] = dc6_file([(4095, 1, one_row)], [0] * FRAMES)
    seeds['cell_at_pixel_limit_4095x32'] = dc6_file([(4095, 32, one_row)], [0] * FRAMES)
    # Malformed files.
    good = font_of(2, 2, 7, 2)
    seeds['truncated_in_table'] = good[:600]
    seeds['truncated_in_frame'] = good[:1048 + 20]
    seeds['pointer_beyond_file'] = dc6_file([(2, 2, one_row)],
                                            ('raw', [1048] * 255 + [1 << 20]))
    seeds['pointer_negative'] = dc6_file([(2, 2, one_row)], ('raw', [-4] + [1048] * 255))
    straddle = bytearray(dc6_file([(2, 2, one_row)], [0] * FRAMES))
    struct.pack_into('<i', straddle, 24 + 4 * 7, len(straddle) - 16)
    seeds['pointer_header_straddles_end'] = bytes(straddle)
    seeds['literal_run_beyond_end'] = dc6_file([(2, 2, bytes([0x7F, 1, 2]))], [0] * FRAMES)[:-3]
    seeds['data_length_negative'] = dc6_file([(2, 2, one_row, -1)], [0] * FRAMES)
    seeds['data_length_int32_max'] = dc6_file([(2, 2, one_row, 0x7FFFFFFF)], [0] * FRAMES)
    seeds['width_zero'] = dc6_file([(0, 2, one_row)], [0] * FRAMES)
    seeds['width_negative'] = dc6_file([(-3, 2, one_row)], [0] * FRAMES)
    seeds['height_negative'] = dc6_file([(2, -1, one_row)], [0] * FRAMES)
    seeds['two_directions'] = dc6_file([(2, 2, one_row)], [0] * FRAMES,
                                       header=(6, 1, 0, 0xEEEEEEEE, 2, 128))
    seeds['stream_off_the_cell'] = dc6_file(
        [(2, 2, bytes([0xFF, 0xFF, 0x7F]) + bytes(range(1, 128)) + bytes([0x80] * 9) +
          bytes([0x03, 9, 9, 9]))], [0] * FRAMES)
    seeds['empty'] = b''
    return seeds


# --- PCX -----------------------------------------------------------------------------------

def pcx_header(width, height, bits=8, planes=1, bytes_per_line=None, xmin=0, ymin=0,
               xmax=None, ymax=None):
    if bytes_per_line is None:
        bytes_per_line = width + (width & 1)
    if xmax is None:
        xmax = xmin + width - 1
    if ymax is None:
        ymax = ymin + height - 1
    head = bytearray(128)
    head[0:4] = bytes([0x0A, 5, 1, bits])
    struct.pack_into('<6H', head, 4, xmin, ymin, xmax, ymax, 72, 72)
    head[65] = planes
    struct.pack_into('<2H', head, 66, bytes_per_line, 1)
    return head


def pcx_rle(lines):
    out = bytearray()
    for line in lines:
        x = 0
        while x < len(line):
            v = line[x]
            run = 1
            while x + run < len(line) and run < 63 and line[x + run] == v:
                run += 1
            if run > 1 or v >= 0xC0:
                out.append(0xC0 | run)
            out.append(v)
            x += run
    return bytes(out)


def pcx_file(width, height, pixels, palette=True, planes=1, **kw):
    head = pcx_header(width, height, planes=planes, **kw)
    bpl = struct.unpack_from('<H', head, 66)[0]
    lines = []
    for y in range(height):
        for p in range(planes):
            row = bytearray(bpl)
            for x in range(min(width, bpl)):
                row[x] = pixels[(y * width + x) * planes + p]
            lines.append(bytes(row))
    out = bytes(head) + pcx_rle(lines)
    if palette:
        out += b'\x0c' + bytes((i * 7 + c * 85) & 0xFF for i in range(256) for c in range(3))
    return out


def pcx_sheet(cell_w, cell_h, seed, palette=True):
    w, h, pixels = sheet_of(cell_w, cell_h, seed)
    return pcx_file(w, h, pixels, palette)


def pcx_indices(width, height, pixels, bits=8, planes=1, run_length=True, bytes_per_line=None,
                palette=True, padding=0):
    """A picture of palette indices: pixel x of a plane line at bit x * bits from the top of
    its bytes, plane p holding bits p * bits and up of each index; stored or run-length."""
    if bytes_per_line is None:
        least = (width * bits + 7) // 8
        bytes_per_line = least + (least & 1)
    head = pcx_header(width, height, bits=bits, planes=planes, bytes_per_line=bytes_per_line)
    head[2] = 1 if run_length else 0
    mask = (1 << bits) - 1
    lines = []
    for y in range(height):
        line = bytearray([padding]) * (bytes_per_line * planes)
        for p in range(planes):
            for x in range(min(width, bytes_per_line * 8 // bits)):
                field = (pixels[y * width + x] >> (p * bits)) & mask
                bit = p * bytes_per_line * 8 + x * bits
                shift = 8 - bits - bit % 8
                line[bit // 8] = (line[bit // 8] & ~(mask << shift)) | field << shift
        lines.append(bytes(line))
    out = bytes(head) + (pcx_rle(lines) if run_length else b''.join(lines))
    if palette:
        out += b'\x0c' + bytes((i * 5 + c * 77) & 0xFF for i in range(256) for c in range(3))
    return out


def indices_sheet(cell_w, cell_h, seed, bits, planes, **kw):
    w, h, pixels = sheet_of(cell_w, cell_h, seed)
    mask = (1 << (bits * planes)) - 1
    return pcx_indices(w, h, bytes(p & mask for p in pixels), bits, planes, **kw)


def pcx_seeds():
    seeds = {
        'sheet_1x1': pcx_sheet(1, 1, 11),
        'sheet_5x7': pcx_sheet(5, 7, 12),
        'sheet_8x8_no_palette': pcx_sheet(8, 8, 13, palette=False),
        'sheet_130x1': pcx_sheet(130, 1, 14),
        'sheet_odd_width_3x2': pcx_sheet(3, 2, 15),
    }
    seeds['not_multiple_of_16'] = pcx_file(17, 16, glyph_pixels(17 * 16, 16))
    seeds['truecolour_3_planes'] = pcx_file(16, 16, glyph_pixels(16 * 16 * 3, 17), palette=False,
                                            planes=3)
    seeds['claims_65535x65535'] = bytes(pcx_header(65535, 65535, bytes_per_line=65535,
                                                   xmax=65534, ymax=65534)) + b'\xc1\x00'
    seeds['xmax_below_xmin'] = bytes(pcx_header(16, 16, xmin=20, xmax=3)) + bytes(64)
    seeds['bytes_per_line_below_width'] = pcx_file(32, 16, glyph_pixels(32 * 16, 18),
                                                   bytes_per_line=16)
    seeds['rle_ends_early'] = pcx_sheet(2, 2, 19, palette=False)[:128 + 40]
    seeds['four_planes'] = bytes(pcx_header(16, 16, planes=4)) + bytes(16 * 16 * 4)
    seeds['sixteen_bits'] = bytes(pcx_header(16, 16, bits=16)) + bytes(16 * 16 * 2)
    seeds['short_header'] = bytes(pcx_header(16, 16))[:100]
    seeds['empty'] = b''

    # Every form of indices that is read, and the refusals around them.
    seeds['stored_8_bits_2x1'] = indices_sheet(2, 1, 31, 8, 1, run_length=False)
    seeds['one_bit_4x2'] = indices_sheet(4, 2, 32, 1, 1)
    seeds['one_bit_stored_4x2'] = indices_sheet(4, 2, 33, 1, 1, run_length=False)
    seeds['two_bits_3x2_padded'] = indices_sheet(3, 2, 34, 2, 1, padding=0xFF)
    seeds['four_bits_3x1'] = indices_sheet(3, 1, 35, 4, 1, palette=False)
    seeds['four_bits_stored_1x2'] = indices_sheet(1, 2, 36, 4, 1, run_length=False)
    seeds['one_bit_2_planes_2x2'] = indices_sheet(2, 2, 37, 1, 2, palette=False)
    seeds['one_bit_3_planes_5x1'] = indices_sheet(5, 1, 38, 1, 3, palette=False, padding=0xFF)
    seeds['one_bit_4_planes_4x4'] = indices_sheet(4, 4, 39, 1, 4, palette=False)
    seeds['one_bit_4_planes_stored_1x1'] = indices_sheet(1, 1, 40, 1, 4, run_length=False)
    rgba = pcx_header(16, 16, planes=4)
    rgba[2] = 0
    seeds['rgba_4_planes_stored'] = bytes(rgba) + glyph_pixels(16 * 16 * 4, 41)
    crossing = bytearray(pcx_indices(16, 16, bytes([7]) * 256, palette=False))
    crossing[128] = 0xD1  # line 0 is one run of 16: of 17, it passes the line's end
    seeds['run_crosses_line_end'] = bytes(crossing)
    at_marker = indices_sheet(1, 1, 42, 8, 1, run_length=False)
    seeds['stored_data_ends_at_palette'] = at_marker
    seeds['stored_data_needs_palette_marker'] = at_marker[:-770] + at_marker[-769:]
    seeds['four_bits_line_too_short'] = pcx_indices(16, 16, glyph_pixels(256, 43, 0), bits=4,
                                                    bytes_per_line=7)
    seeds['two_bits_2_planes'] = pcx_indices(16, 16, bytes(256), bits=2, planes=2)
    seeds['four_bits_2_planes'] = pcx_indices(16, 16, bytes(256), bits=4, planes=2)
    return seeds


# --- round trip ----------------------------------------------------------------------------

def round_trip_seeds():
    seeds = {}
    # byte 0: width - 1, byte 1: height choice, byte 2: bit 0 repeats the pixels.
    for name, w, h, mode, count, seed in [
            ('cell_1x1', 0, 0, 0, 256, 21),
            ('cell_8x8_repeated', 7, 7, 1, 300, 22),
            ('cell_130x2_repeated', 129, 1, 1, 700, 23),
            ('cell_256x4_once', 255, 3, 0, 2000, 24),
            ('cell_5x9_few_bytes', 4, 8, 1, 7, 25)]:
        seeds[name] = bytes([w, h, mode]) + glyph_pixels(count, seed, 50)
    seeds['cell_200x1_solid'] = bytes([199, 0, 1, 0x42])
    seeds['cell_160x3_background'] = bytes([159, 2, 1, 0])
    return seeds


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(
        os.path.abspath(__file__)), 'corpus')
    for kind, seeds in (('dc6', dc6_seeds()), ('pcx', pcx_seeds()),
                        ('round_trip', round_trip_seeds())):
        folder = os.path.join(root, kind)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), 'wb') as f:
                f.write(data)


if __name__ == '__main__':
    main()

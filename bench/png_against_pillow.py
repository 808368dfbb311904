#!/usr/bin/env python3
"""This program's PNG reader and writer against Pillow's on the same sheet files, both timed
in their own process and in memory (no process start, no file system), median of RUNS:

    png_against_pillow.py RUNS PNG_FILE_TIMES FILE...

PNG_FILE_TIMES is bench/png_file_times (this program's codec). Pillow reads each file with
Image.open(...).load() from its bytes in memory and writes the picture it read back with
save(..., "PNG") into memory, at its defaults (compression level 6). Prints, for each file,
both medians, their ratio (this program / Pillow) and the sizes written.
"""
import io
import os
import statistics
import subprocess
import sys
import time

from PIL import Image


def median_ms(action, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        action()
        times.append((time.perf_counter() - start) * 1e3)
    return statistics.median(times)


def main():
    runs, program, files = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    ours = {}
    out = subprocess.run([program, str(runs)] + files, check=True, capture_output=True, text=True)
    for line in out.stdout.splitlines():
        name, read_ms, write_ms, size = line.split()
        ours[name] = (float(read_ms), float(write_ms), int(size))
    print(f"{'sheet':<20} {'':<6} {'dedevuz ms':>10} {'Pillow ms':>10} {'ratio':>6} "
          f"{'dedevuz bytes':>13} {'Pillow bytes':>13}")
    for name in files:
        data = open(name, "rb").read()
        def read():
            picture = Image.open(io.BytesIO(data))
            picture.load()
            return picture
        picture = read()
        assert picture.mode == "P", name
        written = io.BytesIO()
        picture.save(written, "PNG")
        def write():
            picture.save(io.BytesIO(), "PNG")
        pillow_read, pillow_write = median_ms(read, runs), median_ms(write, runs)
        our_read, our_write, our_size = ours[name]
        short = os.path.basename(name)
        print(f"{short:<20} {'read':<6} {our_read:>10.2f} {pillow_read:>10.2f} "
              f"{our_read / pillow_read:>6.2f} {'':>13} {'':>13}")
        print(f"{short:<20} {'write':<6} {our_write:>10.2f} {pillow_write:>10.2f} "
              f"{our_write / pillow_write:>6.2f} {our_size:>13} {len(written.getvalue()):>13}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

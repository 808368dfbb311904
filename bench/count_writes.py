#!/usr/bin/env python3
"""Counts the write system calls in an `strace -f -y -e trace=write,writev,pwrite64` log,
by the file each one went to: the DC6 file (written as a temporary ".NAME.dc6.XXXXXXXX" and
renamed), the two message files, and anything else.

    count_writes.py STRACE.log
"""
import re
import sys
from collections import Counter

CALL = re.compile(r"^(?:\[pid\s+\d+\]\s+|\d+\s+)?(write|writev|pwrite64)\(\d+<([^>]*)>")


def kind_of(path):
    name = path.rsplit("/", 1)[-1]
    if re.search(r"\.dc6\.[a-z0-9]{8}$", name) or name.lower().endswith(".dc6"):
        return "dc6 file"
    if name in ("stdout.txt", "stderr.txt"):
        return name
    return "other: " + path


def main():
    counts = Counter()
    for line in open(sys.argv[1], errors="replace"):
        m = CALL.match(line)
        if m:
            counts[kind_of(m.group(2))] += 1
    for kind in ("dc6 file", "stdout.txt", "stderr.txt"):
        print(f"  {kind:<12} {counts.pop(kind, 0)} write calls")
    for kind, n in sorted(counts.items()):
        print(f"  {kind:<12} {n} write calls")
    return 0


if __name__ == "__main__":
    sys.exit(main())

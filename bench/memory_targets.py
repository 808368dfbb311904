#!/usr/bin/env python3
"""Peak resident memory and time of whole runs on large inputs, against their memory targets.

    memory_targets.py DIR PROGRAM INPUT:OUTPUT:SHEET_PIXELS[:OPTION] ...

Runs PROGRAM [OPTION] INPUT in DIR three times per case (the output of the run before stays, so each
run replaces it) and reports the largest peak (ru_maxrss from wait4) and the shortest time.
The targets:
  font to sheet (INPUT contains ".dc6"): input size + sheet pixels + 8 MiB;
  sheet to font: the larger of input and output size + sheet pixels + 8 MiB.
Exits 1 when a target is missed or a run does not succeed.
"""
import os
import sys
import time

MIB = 1 << 20


def run_once(argv):
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ)
    _, status, usage = os.wait4(pid, 0)
    return time.perf_counter() - start, usage.ru_maxrss * 1024, os.waitstatus_to_exitcode(status)


def main():
    directory, program = sys.argv[1], os.path.abspath(sys.argv[2])
    os.chdir(directory)
    missed = False
    print(f"{'input':<22} {'size MiB':>9} {'output MiB':>10} {'sheet MiB':>9} {'peak MiB':>9} "
          f"{'target MiB':>10} {'seconds':>8}")
    for case in sys.argv[3:]:
        source, output, pixels, *option = case.split(":")
        pixels = int(pixels)
        runs = [run_once([program] + option + [source]) for _ in range(3)]
        seconds = min(r[0] for r in runs)
        peak = max(r[1] for r in runs)
        ok = all(r[2] == 0 for r in runs)
        in_size = os.path.getsize(source)
        out_size = os.path.getsize(output)
        if ".dc6" in source.lower():
            target = in_size + pixels + 8 * MIB
        else:
            target = max(in_size, out_size) + pixels + 8 * MIB
        verdict = "met" if ok and peak <= target else "MISSED"
        missed = missed or verdict != "met"
        shown = " ".join(option + [source])
        print(f"{shown:<22} {in_size / MIB:>9.1f} {out_size / MIB:>10.1f} {pixels / MIB:>9.1f} "
              f"{peak / MIB:>9.1f} {target / MIB:>10.1f} {seconds:>8.2f}  {verdict}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())

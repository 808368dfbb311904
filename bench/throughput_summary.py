#!/usr/bin/env python3
"""Prints the sheet-pixel throughput of a Google Benchmark JSON report (median of the
repetitions), in GB/s (10^9 bytes) and GiB/s, and checks the large-sheet targets.

    throughput_summary.py REPORT.json [TARGET_GB_PER_S]
"""
import json
import sys

TARGETED = ("BM_EncodeGlyphRuns", "BM_BuildDc6Font", "BM_Dc6FontToSheet")


def main():
    report = json.load(open(sys.argv[1]))
    target = float(sys.argv[2]) if len(sys.argv) > 2 else 1.5
    medians = [b for b in report["benchmarks"] if b.get("aggregate_name") == "median"]
    if not medians:  # a run without repetitions
        medians = report["benchmarks"]
    print(f"{'benchmark':<44} {'GB/s':>7} {'GiB/s':>7} {'ms/iter':>9}")
    missed = 0
    for b in medians:
        name = b.get("run_name", b["name"])
        rate = b["bytes_per_second"]
        unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        line = f"{name:<44} {rate / 1e9:>7.2f} {rate / 2**30:>7.2f} {b['real_time'] * unit:>9.3f}"
        # The targets are the encoder's and the renderer's; the rest is shown for comparison.
        checked = "cell_w:256/cell_h:256" in name and name.startswith(TARGETED)
        if checked:
            ok = rate / 1e9 >= target
            missed += not ok
            line += f"   target {target} GB/s: {'met' if ok else 'MISSED'}"
        print(line)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Prints the sheet-pixel throughput of a Google Benchmark JSON report (median of the
repetitions), in GB/s (10^9 bytes) and GiB/s. The figures are information: whole runs carry
the targets.

    throughput_summary.py REPORT.json
"""
import json
import sys


def main():
    report = json.load(open(sys.argv[1]))
    medians = [b for b in report["benchmarks"] if b.get("aggregate_name") == "median"]
    if not medians:  # a run without repetitions
        medians = report["benchmarks"]
    print(f"{'benchmark':<44} {'GB/s':>7} {'GiB/s':>7} {'ms/iter':>9}")
    for b in medians:
        name = b.get("run_name", b["name"])
        rate = b["bytes_per_second"]
        unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        print(f"{name:<44} {rate / 1e9:>7.2f} {rate / 2**30:>7.2f} {b['real_time'] * unit:>9.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

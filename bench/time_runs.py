#!/usr/bin/env python3
"""Times whole runs of programs, each case in alternation with a baseline program.

    time_runs.py --runs N --cwd DIR --case NAME "CMD" "BASELINE CMD" [--case ...]
                 [--fresh NAME "CMD" "BASELINE CMD" OUTPUT ...]

For each case: a few warm-up runs, then N rounds of (its baseline, the case). A --fresh case
removes OUTPUT (untimed) before each of its runs, so that the program writes a new file
instead of replacing one. Every run is started with
posix_spawn in DIR and waited for with wait4, which also gives its peak resident memory. Prints
one line per case: medians, the ratio of the medians, and the peak memory; with --json FILE
also writes the figures there.
"""
import argparse
import json
import os
import shlex
import statistics
import sys
import time


def run_once(argv):
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, os.environ)
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.perf_counter_ns() - start
    code = os.waitstatus_to_exitcode(status)
    return elapsed / 1e6, usage.ru_maxrss, code  # milliseconds, KiB, exit status


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--warmup", type=int, default=3)
    parser.add_argument("--cwd", required=True)
    parser.add_argument("--case", nargs=3, action="append", metavar=("NAME", "CMD", "BASELINE"),
                        default=[])
    parser.add_argument("--fresh", nargs=4, action="append",
                        metavar=("NAME", "CMD", "BASELINE", "OUTPUT"), default=[])
    parser.add_argument("--json")
    args = parser.parse_args()

    os.chdir(args.cwd)
    results = []
    print(f"{'case':<34} {'runs':>4} {'median ms':>10} {'baseline ms':>12} {'ratio':>6} "
          f"{'peak MiB':>9} {'status':>6}")
    cases = [(name, command, base, None) for name, command, base in args.case] + \
        [(name, command, base, output) for name, command, base, output in args.fresh]
    for name, command, base, output in cases:
        baseline = shlex.split(base)
        baseline[0] = os.path.abspath(baseline[0])
        def remove_output():
            if output and os.path.exists(output):
                os.unlink(output)
        argv = shlex.split(command)
        argv[0] = os.path.abspath(argv[0])
        for _ in range(args.warmup):
            run_once(baseline)
            remove_output()
            run_once(argv)
        base_ms, case_ms, case_kib, statuses = [], [], [], set()
        for _ in range(args.runs):
            b, _, _ = run_once(baseline)
            remove_output()
            c, kib, code = run_once(argv)
            base_ms.append(b)
            case_ms.append(c)
            case_kib.append(kib)
            statuses.add(code)
        median_case = statistics.median(case_ms)
        median_base = statistics.median(base_ms)
        ratio = median_case / median_base
        peak_mib = max(case_kib) / 1024
        status = ",".join(str(s) for s in sorted(statuses))
        print(f"{name:<34} {args.runs:>4} {median_case:>10.2f} {median_base:>12.2f} {ratio:>6.2f} "
              f"{peak_mib:>9.1f} {status:>6}")
        results.append({"case": name, "command": command, "baseline": base, "runs": args.runs,
                        "median_ms": median_case, "baseline_median_ms": median_base,
                        "ratio": ratio, "peak_rss_mib": peak_mib, "exit_status": sorted(statuses)})
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=2)
    return 0


if __name__ == "__main__":
    sys.exit(main())

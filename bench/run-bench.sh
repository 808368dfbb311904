#!/bin/sh
# Builds in Release with the benchmarks and measures:
#   1. encoder and decoder throughput (Google Benchmark), bytes of sheet pixels per second,
#      as information;
#   2. whole runs of the built program, both directions, on the sample font and on a
#      4096 x 4096 sheet, each in alternation with a baseline that does what every run must
#      (message files, library start, writing a file of the output's size, flushing it to the
#      disk and renaming it over the old one); target on the sample: at most 1.2 x the
#      baseline (median of RUNS);
#   3. the large runs against a build of REFERENCE_COMMIT (default: the last commit with the
#      tuned codec loops; target: no slower by more than 15 %); REFERENCE_COMMIT= skips it;
#   4. peak memory and time of runs on large inputs against their targets (the 4096 x 4096
#      sheet, and a 1 MB font of 1024 x 1024 cells, whose sheet has the most pixels allowed),
#      and the write system calls of the sheet-to-font runs;
#   5. where a large-sheet run spends its time (perf, when it is allowed to sample);
#   6. 100 copies of the sample font (and of its sheet) converted by one run of 100 names,
#      against 100 runs of one name each (bench/one_run_each.sh).
#   7. PNG sheets: each PNG run of the sample and of the large sheet, both ways, in
#      alternation with the PCX run of the same sheet, and the PNG reader and writer against
#      Pillow's on the same files (in process, in memory), as ratios.
# Everything runs on one core: BENCH_CPU, by default the one least busy over the first second.
# Usage: sh bench/run-bench.sh   (RUNS=N for more runs of each whole-run case; default 21)
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BENCH_BUILD_DIR:-build-bench}
runs=${RUNS:-21}
reference=${REFERENCE_COMMIT-7615a95}
least_busy_cpu() {
  python3 - <<'PY'
import os, time
def busy():
    out = {}
    for line in open("/proc/stat"):
        f = line.split()
        if f[0].startswith("cpu") and f[0] != "cpu":
            n = list(map(int, f[1:]))
            out[int(f[0][3:])] = (sum(n) - n[3] - n[4], sum(n))
    return out
allowed = os.sched_getaffinity(0)
a = busy(); time.sleep(1); b = busy()
load = {c: (b[c][0] - a[c][0]) / max(1, b[c][1] - a[c][1]) for c in b if c in allowed}
print(min(sorted(load), key=lambda c: load[c]))
PY
}
cpu=${BENCH_CPU:-$(least_busy_cpu 2>/dev/null || echo 0)}
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDEDEVUZ_BENCH=ON -DDEDEVUZ_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target dedevuz baseline_start \
  make_large_sheet dedevuz_codec_bench png_file_times >/dev/null

pin=""
if command -v taskset >/dev/null 2>&1; then pin="taskset -c $cpu"; fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dedevuz-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM

echo "== machine"
lscpu | grep -E '^(Model name|CPU\(s\)|Thread\(s\) per core|Core\(s\) per socket|CPU max MHz):' || true
echo "pinned to CPU $cpu; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

echo "== throughput (Google Benchmark, median of 5 repetitions)"
$pin "$build/bench/dedevuz_codec_bench" --benchmark_repetitions=5 --benchmark_min_time=0.5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$scratch/codec.json" \
  --benchmark_out_format=json >/dev/null 2>&1
python3 bench/throughput_summary.py "$scratch/codec.json"
echo

# The programs and their palette in one directory, the inputs in another.
mkdir -p "$scratch/bin" "$scratch/work"
cp "$build/dedevuz" "$build/bench/baseline_start" "$scratch/bin/"
cp data/act1.dat "$scratch/bin/"
cp samples/sample_sheet.pcx samples/sample.dc6 "$scratch/work/"
"$build/bench/make_large_sheet" "$scratch/work/large_sheet.pcx" "$scratch/work/large_font.dc6"
# The same sheet as a PNG (the same pixels and colours: its font is large_sheet.pcx's).
"$build/bench/make_large_sheet" "$scratch/work/large_sheet.png" "$scratch/work/large_font.dc6"
# Cells of 1024 x 1024 holding glyphs of 80 x 80: a font of about 1 MB, a 16384 x 16384 sheet.
"$build/bench/make_large_sheet" "$scratch/work/huge_cells.pcx" "$scratch/work/huge_cells.dc6" \
  1024 1024 80 80
sheet_bytes=$((4096 * 4096))
echo "== inputs"
ls -l "$scratch/work" | awk 'NR > 1 { print "  " $5 "\t" $9 }'
echo

# Each run is timed against a baseline that does what every run must: reopen the message
# files, start the library, and write a file of the output's size as the program writes its
# output (flushed to the disk, renamed over the old one).
(cd "$scratch/work" && for input in sample_sheet.pcx sample.dc6 large_sheet.pcx large_font.dc6; do
  ../bin/dedevuz "$input"; done &&
  ../bin/dedevuz --png sample.dc6 && cp sample.png sample_sheet.png &&
  ../bin/dedevuz --png large_font.dc6)
size() { wc -c < "$scratch/work/$1" | tr -d ' '; }
base() { echo "../bin/baseline_start baseline.out $(size "$1")"; }
echo "== whole runs, each in alternation with its baseline (median of $runs)"
$pin python3 bench/time_runs.py --runs "$runs" --cwd "$scratch/work" \
  --case "sample sheet -> font" "../bin/dedevuz sample_sheet.pcx" "$(base sample_sheet.dc6)" \
  --case "sample font -> sheet" "../bin/dedevuz sample.dc6" "$(base sample.pcx)" \
  --case "large sheet -> font" "../bin/dedevuz large_sheet.pcx" "$(base large_sheet.dc6)" \
  --case "large font -> sheet" "../bin/dedevuz large_font.dc6" "$(base large_font.pcx)" \
  --case "sample PNG sheet -> font" "../bin/dedevuz sample_sheet.png" "$(base sample_sheet.dc6)" \
  --case "sample font -> PNG sheet" "../bin/dedevuz --png sample.dc6" "$(base sample.png)" \
  --case "(no argument: usage text only)" "../bin/dedevuz" "../bin/baseline_start" \
  --fresh "sample sheet -> font, new file" "../bin/dedevuz sample_sheet.pcx" \
          "$(base sample_sheet.dc6)" sample_sheet.dc6 \
  --fresh "sample font -> sheet, new file" "../bin/dedevuz sample.dc6" "$(base sample.pcx)" \
          sample.pcx \
  --json "$scratch/runs.json"
python3 - "$scratch/runs.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))
print()
for r in runs:
    if r["case"].startswith("sample"):
        print(f"  {r['case']}: {r['ratio']:.2f} x baseline (target 1.2): "
              f"{'met' if r['ratio'] <= 1.2 else 'MISSED'}")
PY
echo

if [ -n "$reference" ]; then
  echo "== large runs against a build of $reference (median of $runs, in alternation)"
  git worktree add -q --detach "$scratch/reference" "$reference"
  cmake -S "$scratch/reference" -B "$scratch/reference-build" -DCMAKE_BUILD_TYPE=Release \
    -DDEDEVUZ_TESTS=OFF >/dev/null
  cmake --build "$scratch/reference-build" -j "$jobs" --target dedevuz >/dev/null
  cp "$scratch/reference-build/dedevuz" "$scratch/bin/reference"
  git worktree remove --force "$scratch/reference"
  $pin python3 bench/time_runs.py --runs "$runs" --cwd "$scratch/work" \
    --case "large sheet -> font" "../bin/dedevuz large_sheet.pcx" "../bin/reference large_sheet.pcx" \
    --case "large font -> sheet" "../bin/dedevuz large_font.dc6" "../bin/reference large_font.dc6" \
    --json "$scratch/reference.json"
  python3 - "$scratch/reference.json" <<'PY'
import json, sys
print()
for r in json.load(open(sys.argv[1])):
    print(f"  {r['case']}: {r['ratio']:.2f} x the reference (target 1.15): "
          f"{'met' if r['ratio'] <= 1.15 else 'MISSED'}")
PY
  echo
fi

echo "== PNG sheets: each PNG run in alternation with the PCX run of the same sheet (median of $runs)"
# The ratio column is the PNG run's time over the PCX run's.
$pin python3 bench/time_runs.py --runs "$runs" --cwd "$scratch/work" \
  --case "sample sheet -> font: PNG / PCX" "../bin/dedevuz sample_sheet.png" \
         "../bin/dedevuz sample_sheet.pcx" \
  --case "sample font -> sheet: PNG / PCX" "../bin/dedevuz --png sample.dc6" \
         "../bin/dedevuz sample.dc6" \
  --case "large sheet -> font: PNG / PCX" "../bin/dedevuz large_sheet.png" \
         "../bin/dedevuz large_sheet.pcx" \
  --case "large font -> sheet: PNG / PCX" "../bin/dedevuz --png large_font.dc6" \
         "../bin/dedevuz large_font.dc6"
echo
echo "== the PNG reader and writer against Pillow's, on the same sheets (median of $runs)"
$pin python3 bench/png_against_pillow.py "$runs" "$build/bench/png_file_times" \
  "$scratch/work/sample_sheet.png" "$scratch/work/large_sheet.png" ||
  echo "  (Pillow not found: apt-get install python3-pil)"
echo

echo "== peak memory and time of large runs (each replacing the output of the run before)"
huge_bytes=$((16384 * 16384))
$pin python3 bench/memory_targets.py "$scratch/work" "$scratch/bin/dedevuz" \
  "large_sheet.pcx:large_sheet.dc6:$sheet_bytes" "large_font.dc6:large_font.pcx:$sheet_bytes" \
  "large_sheet.png:large_sheet.dc6:$sheet_bytes" \
  "large_font.dc6:large_font.png:$sheet_bytes:--png" \
  "huge_cells.dc6:huge_cells.pcx:$huge_bytes" "huge_cells.pcx:huge_cells.dc6:$huge_bytes" || true
echo

if command -v strace >/dev/null 2>&1; then
  echo "== write system calls of a sheet-to-font run (target: DC6 file in at most 8)"
  for input in sample_sheet.pcx large_sheet.pcx; do
    echo "$input:"
    (cd "$scratch/work" &&
      strace -f -y -e trace=write,writev,pwrite64 -o "$scratch/strace.log" ../bin/dedevuz "$input")
    python3 bench/count_writes.py "$scratch/strace.log"
  done
  (cd "$scratch/work" && strace -f -c -e trace=write,writev,pwrite64 -o "$scratch/strace-c.log" \
    ../bin/dedevuz large_sheet.pcx)
  echo "strace -c, large_sheet.pcx (all files):"
  sed 's/^/  /' "$scratch/strace-c.log"
  echo
else
  echo "== strace not installed: write calls not counted (apt-get install strace)"
fi

if command -v perf >/dev/null 2>&1; then
  echo "== where a large run spends its time (perf, top symbols)"
  for input in large_sheet.pcx large_font.dc6; do
    if (cd "$scratch/work" && $pin perf record -q -o "$scratch/perf.data" ../bin/dedevuz "$input") \
        >/dev/null 2>&1; then
      echo "$input:"
      perf report -i "$scratch/perf.data" --no-children --sort dso,sym --stdio 2>/dev/null |
        grep -E '^ +[0-9]' | head -12
    else
      echo "  perf cannot sample here; try: valgrind --tool=callgrind ../bin/dedevuz $input"
      break
    fi
  done
fi

echo
echo "== 100 names in one run against 100 runs of one name (median of $runs, in alternation)"
mkdir -p "$scratch/batch"
fonts=""
sheets=""
for i in $(seq -w 1 100); do
  cp samples/sample.dc6 "$scratch/batch/font$i.dc6"
  cp samples/sample_sheet.pcx "$scratch/batch/sheet$i.pcx"
  fonts="$fonts font$i.dc6"
  sheets="$sheets sheet$i.pcx"
done
cp bench/one_run_each.sh "$scratch/bin/"
$pin python3 bench/time_runs.py --runs "$runs" --cwd "$scratch/batch" \
  --case "100 fonts -> sheets" "../bin/dedevuz$fonts" "/bin/sh ../bin/one_run_each.sh ../bin/dedevuz$fonts" \
  --case "100 sheets -> fonts" "../bin/dedevuz$sheets" "/bin/sh ../bin/one_run_each.sh ../bin/dedevuz$sheets" \
  --json "$scratch/batch.json"
python3 - "$scratch/batch.json" <<'PY'
import json, sys
print()
for r in json.load(open(sys.argv[1])):
    print(f"  {r['case']}: one run {r['median_ms']:.1f} ms, 100 runs {r['baseline_median_ms']:.1f} ms: "
          f"{r['ratio']:.2f} x ({r['median_ms'] / 100:.2f} ms a name against "
          f"{r['baseline_median_ms'] / 100:.2f} ms)")
PY

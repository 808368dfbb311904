#!/bin/sh
# The web page's conversion against the native one: the module of build-web/site (made by
# scripts/build-web.sh) under node, the same conversion in memory in a native Release build
# (bench/convert_in_memory), and the command line's whole run, on the sample font and sheet
# and on a 4096 x 4096 sheet and its font (bench/make_large_sheet), both ways. Everything runs
# on one core (BENCH_CPU, default 0 where taskset is found).
#   sh bench/web-bench.sh   (RUNS=N for more runs of each case; default 21)
set -eu
cd "$(dirname "$0")/.."
build=${BENCH_BUILD_DIR:-build-bench}
site=${DEDEVUZ_WEB_SITE:-build-web/site}
runs=${RUNS:-21}
[ -f "$site/dedevuz.wasm" ] || { echo "no module in $site: sh scripts/build-web.sh" >&2; exit 1; }
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDEDEVUZ_BENCH=ON -DDEDEVUZ_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" \
  --target dedevuz make_large_sheet convert_in_memory >/dev/null
pin=""
if command -v taskset >/dev/null 2>&1; then pin="taskset -c ${BENCH_CPU:-0}"; fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dedevuz-web-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM
"$build/bench/make_large_sheet" "$scratch/large_sheet.pcx" "$scratch/large_font.dc6"
echo "node $(node --version); $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | sed -n 1p)"
$pin node bench/web_bench.mjs "$site" "$build/bench/convert_in_memory" "$build/dedevuz" "$runs" \
  samples/sample.dc6 samples/sample_sheet.pcx "$scratch/large_font.dc6" "$scratch/large_sheet.pcx"

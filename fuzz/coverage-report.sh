#!/bin/sh
# Line coverage of the converter's reading and coding paths by the fuzz targets over their
# corpora: builds the targets with source-based coverage in build-fuzz-cov, runs each over
# its corpus once (-runs=0) and prints llvm-cov's report for common/, dc6/, pcx/, png/ and
# tbl/.
#   fuzz/coverage-report.sh [CORPUS_ROOT]
# CORPUS_ROOT holds a folder per target, named after it (dc6_font/, ..., width_table_text/) or
# as fuzz/corpus names them (dc6/, pcx/, png/, round_trip/, tbl/, tbl_text/); default
# fuzz/corpus.
set -eu
cd "$(dirname "$0")/.."
root=${1:-fuzz/corpus}
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-fuzz-cov -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DDEDEVUZ_FUZZ=ON -DDEDEVUZ_FUZZ_COVERAGE=ON -DDEDEVUZ_TESTS=OFF > /dev/null
cmake --build build-fuzz-cov -j "$jobs" --target dc6_font_fuzzer pcx_sheet_fuzzer \
  png_sheet_fuzzer round_trip_fuzzer width_table_fuzzer width_table_text_fuzzer > /dev/null
profiles=$(mktemp -d "${TMPDIR:-/tmp}/dedevuz-cov-XXXXXX")
trap 'rm -rf "$profiles"' EXIT
for pair in dc6_font:dc6 pcx_sheet:pcx png_sheet:png round_trip:round_trip width_table:tbl \
  width_table_text:tbl_text; do
  target=${pair%%:*}
  corpus="$root/$target"
  [ -d "$corpus" ] || corpus="$root/${pair#*:}"
  LLVM_PROFILE_FILE="$profiles/$target.profraw" build-fuzz-cov/fuzz/"$target"_fuzzer -runs=0 \
    "$corpus" > "$profiles/$target.log" 2>&1
  echo "$target: $(ls "$corpus" | wc -l) inputs from $corpus"
done
llvm-profdata-14 merge -o "$profiles/all.profdata" "$profiles"/*.profraw
llvm-cov-14 report build-fuzz-cov/fuzz/dc6_font_fuzzer \
  -object build-fuzz-cov/fuzz/pcx_sheet_fuzzer -object build-fuzz-cov/fuzz/png_sheet_fuzzer \
  -object build-fuzz-cov/fuzz/round_trip_fuzzer \
  -object build-fuzz-cov/fuzz/width_table_fuzzer -object build-fuzz-cov/fuzz/width_table_text_fuzzer \
  -instr-profile="$profiles/all.profdata" common/ dc6/ pcx/ png/ tbl/

#!/bin/sh
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer) in
# build-fuzz and runs each for a short, bounded time on a scratch copy of its seed corpus.
# Fails on any finding: a crash, a sanitizer report, a broken invariant, an input that takes
# longer than FUZZ_TIMEOUT seconds, or memory beyond libFuzzer's limit.
#   FUZZ_SECONDS  time per target (default 30)
set -eu
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
timeout=${FUZZ_TIMEOUT:-10}
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEDEVUZ_FUZZ=ON -DDEDEVUZ_TESTS=OFF -DDEDEVUZ_WERROR=ON
cmake --build build-fuzz -j "$jobs" --target dc6_font_fuzzer pcx_sheet_fuzzer png_sheet_fuzzer \
  round_trip_fuzzer width_table_fuzzer width_table_text_fuzzer

scratch=$(mktemp -d "${TMPDIR:-/tmp}/dedevuz-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
status=0
for pair in dc6_font:dc6 pcx_sheet:pcx png_sheet:png round_trip:round_trip width_table:tbl \
  width_table_text:tbl_text; do
  target=${pair%%:*}
  corpus=${pair#*:}
  mkdir -p "$scratch/$corpus" "$scratch/findings-$corpus"
  cp fuzz/corpus/"$corpus"/* "$scratch/$corpus/"
  echo "fuzzing $target for $seconds s"
  if ! build-fuzz/fuzz/"$target"_fuzzer -max_total_time="$seconds" -timeout="$timeout" \
      -print_final_stats=1 -artifact_prefix="$scratch/findings-$corpus/" \
      "$scratch/$corpus" > "$scratch/$target.log" 2>&1; then
    tail -n 60 "$scratch/$target.log"
    for f in "$scratch/findings-$corpus"/*; do
      [ -e "$f" ] || continue
      mkdir -p build-fuzz/findings/"$corpus"
      cp "$f" build-fuzz/findings/"$corpus"/
      echo "finding kept as build-fuzz/findings/$corpus/$(basename "$f");" \
           "add it to tests/crashers/$corpus/ once the fault is fixed"
    done
    status=1
  else
    grep -E '^stat::number_of_executed_units|^Done' "$scratch/$target.log" || true
  fi
done
exit $status

#!/bin/sh
# test-windows.sh [LINUX_BUILD]
# The Windows tests, under Wine (headless: no display, no X server), after the Linux build in
# LINUX_BUILD (default build/, made by scripts/test-all.sh first):
#   a. runs of dedevuz.exe from the zip on the sample font (to a PCX and, with --png, to a PNG
#      sheet) and sheet, on every file of the DC6, PCX and PNG case tables (the seeds in
#      fuzz/corpus/dc6, pcx and png) and on the PNG sheets the editors saved
#      (tests/editor_sheets/png), and a table of command lines of several names and options
#      (wildcards and @FILE, which the program expands on Windows, given to the Linux program
#      as the shell expands them), each compared with the Linux program's run of the same:
#      exit status, stdout.txt, stderr.txt and every file written, byte for byte;
#   b. the GoogleTest suite cross-built for Windows (GoogleTest itself from Debian's source in
#      /usr/src/googletest, built once and cached) and run under Wine; it must list every test
#      of the Linux suite (those Windows cannot run are skipped, each with its reason);
#   c. Ctrl-C: SIGINT to the Wine process (Wine delivers it as CTRL_C_EVENT) while the program
#      writes a large sheet over an old one: the run ends as Windows ends a program on Ctrl-C
#      (status STATUS_CONTROL_C_EXIT, of which a Unix parent sees the low byte, 58), the
#      temporary file is gone and the old sheet is as it was;
#   d. a link, a link to nothing and a FIFO of the file system as stdout.txt: neither followed
#      nor written, the messages on the terminal after the line that names the file.
# scripts/build-windows.sh builds the program, the library and the zip first (and installs
# what is missing). The Wine prefix is made once, under the Windows build directory.
set -eu
top=$(CDPATH='' cd -- "$(dirname -- "$0")/.." && pwd)
linux_build=${1:-$top/build}
build=${DEDEVUZ_WINDOWS_BUILD:-$top/build-windows}
cache=${DEDEVUZ_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/dedevuz}
toolchain=$top/cmake/mingw-w64-x86_64.cmake
triple=x86_64-w64-mingw32
jobs=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)
linux_program=$linux_build/dedevuz
linux_tests=$linux_build/tests/dedevuz_tests

say() { printf 'test-windows: %s\n' "$*"; }
die() {
  printf 'test-windows: FAIL: %s\n' "$*" >&2
  exit 1
}
now() { date +%s; }
started_all=$(now)

[ -x "$linux_program" ] || die "no Linux build in $linux_build (scripts/test-all.sh makes it first)"
[ -x "$linux_tests" ] || die "no Linux test suite in $linux_build/tests"
linux_build=$(CDPATH='' cd -- "$linux_build" && pwd)
linux_program=$linux_build/dedevuz
linux_tests=$linux_build/tests/dedevuz_tests

mkdir -p "$build"
build=$(CDPATH='' cd -- "$build" && pwd)
DEDEVUZ_WINDOWS_BUILD=$build DEDEVUZ_CACHE=$cache sh "$top/scripts/build-windows.sh" \
  >"$build/build-windows.log" 2>&1 || {
  tail -n 40 "$build/build-windows.log" >&2
  die "scripts/build-windows.sh failed (whole output in $build/build-windows.log)"
}
prefix=$build/allegro-prefix
program=$build/dedevuz/dedevuz.exe
say "built: $(tail -n 1 "$build/build-windows.log") ($(($(now) - started_all)) s)"

# --- GoogleTest for Windows, cached like the library ------------------------------------------

gtest_source=/usr/src/googletest
[ -f "$gtest_source/CMakeLists.txt" ] || die "no $gtest_source (package libgtest-dev)"
gtest_recipe=$({
  printf 'googletest 1\n'
  cat "$toolchain" "$top/tests/windows/gtest-custom-port.h"
  dpkg-query -W -f='${Version}\n' libgtest-dev 2>/dev/null || true
  "$triple-g++" -dumpfullversion 2>/dev/null || true
} | sha256sum | cut -c 1-16)
gtest_prefix=$cache/googletest-$gtest_recipe
if [ ! -f "$gtest_prefix/lib/libgtest.a" ]; then
  started=$(now)
  work=$build/googletest-build
  rm -rf "$work"
  mkdir -p "$work"
  cp -R "$gtest_source" "$work/src"
  # The port's hook, in place of the empty one (tests/windows/gtest-custom-port.h says why).
  cp "$top/tests/windows/gtest-custom-port.h" \
    "$work/src/googletest/include/gtest/internal/custom/gtest-port.h"
  partial=$build/googletest-prefix
  rm -rf "$partial"
  {
    cmake -S "$work/src" -B "$work/build" -G 'Unix Makefiles' -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
      -DCMAKE_INSTALL_PREFIX="$partial" &&
      cmake --build "$work/build" --parallel "$jobs" &&
      cmake --install "$work/build"
  } >"$work/build.log" 2>&1 || {
    tail -n 40 "$work/build.log" >&2
    die "GoogleTest did not build for Windows (see $work/build.log)"
  }
  mkdir -p "$cache" && rm -rf "$gtest_prefix" && cp -R "$partial" "$gtest_prefix" ||
    gtest_prefix=$partial
  rm -rf "$work"
  say "GoogleTest built for Windows in $(($(now) - started)) s (kept in $gtest_prefix)"
fi

started=$(now)
# The program's own build tree, with the tests added: the suite runs the dedevuz.exe of the
# zip, and the converter is not compiled twice.
tests_build=$build/dedevuz
cmake -S "$top" -B "$tests_build" -DDEDEVUZ_TESTS=ON -DGTest_DIR="$gtest_prefix/lib/cmake/GTest" \
  >"$build/tests-configure.log" 2>&1 ||
  die "configuring the Windows test build failed (see $build/tests-configure.log)"
cmake --build "$tests_build" --parallel "$jobs" >"$build/tests-build.log" 2>&1 || {
  grep -E 'error|Error' "$build/tests-build.log" | head -n 20 >&2
  die "the Windows test build failed (see $build/tests-build.log)"
}
say "the test suite built for Windows in $(($(now) - started)) s"

# --- Wine ------------------------------------------------------------------------------------

. "$top/scripts/wine-setup.sh"
find_wine
wine_environment
[ -f "$WINEPREFIX/system.reg" ] || die "no Wine prefix in $WINEPREFIX (scripts/build-windows.sh makes it)"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dedevuz-windows.XXXXXX")
# One server for all the runs, ended with the script however it ends.
trap '"$wineserver" -k 2>/dev/null; "$wineserver" -w; rm -rf "$scratch"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
"$wineserver" -k 2>/dev/null && "$wineserver" -w
"$wineserver" -p

# --- a. the runs of the sample and of the case tables, against the Linux build -------------

started=$(now)
runs=0
failures=0
# compare_run KIND FILE NAME [OPTION]: runs both programs on a copy of FILE called NAME, with
# OPTION before it if given.
compare_run() {
  for side in linux windows; do
    dir=$scratch/runs/$1/$3${4:-}/$side
    mkdir -p "$dir"
    cp "$2" "$dir/$3"
    status=0
    if [ "$side" = linux ]; then
      (cd "$dir" && "$linux_program" ${4:+"$4"} "$3") || status=$?
    else
      (cd "$dir" && "$wine" "$program" ${4:+"$4"} "$3") || status=$?
    fi
    printf '%s\n' "$status" >"$dir.status"
  done
  runs=$((runs + 1))
  base=$scratch/runs/$1/$3${4:-}
  if ! cmp -s "$base/linux.status" "$base/windows.status" || ! diff -r "$base/linux" "$base/windows" >"$base.diff"; then
    failures=$((failures + 1))
    say "differs from the Linux build: $1 ${4:+$4 }$3 (status $(cat "$base/linux.status") on Linux, $(cat "$base/windows.status") on Windows)"
    head -n 5 "$base.diff" | sed 's/^/    /'
    for f in stdout.txt stderr.txt; do
      printf '    Linux %s: %s\n    Windows %s: %s\n' "$f" "$(cat "$base/linux/$f" 2>/dev/null)" \
        "$f" "$(cat "$base/windows/$f" 2>/dev/null)"
    done
  fi
}
compare_run sample "$top/samples/sample.dc6" sample.dc6
compare_run sample "$top/samples/sample.dc6" sample.dc6 --png
compare_run sample "$top/samples/sample_sheet.pcx" sample_sheet.pcx
for f in "$top"/fuzz/corpus/dc6/*; do compare_run dc6 "$f" "$(basename "$f").dc6"; done
# Every font of the table that is drawn is drawn as a PNG sheet too.
for f in "$top"/fuzz/corpus/dc6/*; do compare_run dc6 "$f" "$(basename "$f").dc6" --png; done
for f in "$top"/fuzz/corpus/pcx/*; do compare_run pcx "$f" "$(basename "$f").pcx"; done
for f in "$top"/fuzz/corpus/png/*; do compare_run png "$f" "$(basename "$f").png"; done
for f in "$top"/tests/editor_sheets/png/*.png; do compare_run editor_png "$f" "$(basename "$f")"; done

# compare_line NAME WINDOWS_WORDS LINUX_WORDS: both programs in a directory of the same files,
# the Windows program given WINDOWS_WORDS as they stand (it expands wildcards and @FILE
# itself), the Linux program LINUX_WORDS as the shell expands them (names sort alike: lower
# case only).
compare_line() {
  for side in linux windows; do
    dir=$scratch/lines/$1/$side
    mkdir -p "$dir"
    cp "$top/samples/sample.dc6" "$dir/a.dc6"
    cp "$top/samples/sample.dc6" "$dir/pair.dc6"
    cp "$top/fuzz/corpus/dc6/font_4x2" "$dir/b.dc6"
    cp "$top/samples/sample_sheet.pcx" "$dir/c.pcx"
    cp "$top/samples/sample_sheet.pcx" "$dir/--dash.pcx"
    cp "$top/fuzz/corpus/pcx/height_not_multiple_of_16" "$dir/odd.pcx"
    cp "$top/samples/sample_sheet.pcx" "$dir/pair.pcx"
    cp "$top/data/act1.dat" "$dir/pal.dat"
    printf 'b.dc6\r\n"c.pcx"\r\n--by-colour\r\n' >"$dir/list.txt"
    status=0
    if [ "$side" = linux ]; then
      (cd "$dir" && export LC_ALL=C && eval "set -- $3" && "$linux_program" "$@") || status=$?
    else
      (cd "$dir" && set -f && eval "set -- $2" && "$wine" "$program" "$@") || status=$?
    fi
    printf '%s\n' "$status" >"$dir.status"
  done
  runs=$((runs + 1))
  base=$scratch/lines/$1
  if ! cmp -s "$base/linux.status" "$base/windows.status" || ! diff -r "$base/linux" "$base/windows" >"$base.diff"; then
    failures=$((failures + 1))
    say "differs from the Linux build: command line $1: $2 (status $(cat "$base/linux.status") on Linux, $(cat "$base/windows.status") on Windows)"
    head -n 5 "$base.diff" | sed 's/^/    /'
  fi
}
compare_line two-names 'a.dc6 c.pcx' 'a.dc6 c.pcx'
compare_line wildcard '*.dc6' '*.dc6'
compare_line wildcards-and-options '--by-colour ?.pcx *r.pcx a.dc6 --palette pal.dat' \
  '--by-colour ?.pcx *r.pcx a.dc6 --palette pal.dat'
compare_line response-file '@list.txt a.dc6' 'b.dc6 c.pcx --by-colour a.dc6'
compare_line no-match 'none*.pcx a.dc6' 'none*.pcx a.dc6'
compare_line a-name-twice 'a.dc6 a.dc6' 'a.dc6 a.dc6'
compare_line another-input 'pair.dc6 a.dc6 pair.pcx' 'pair.dc6 a.dc6 pair.pcx'
compare_line failures-between 'a.dc6 missing.pcx odd.pcx gone.dc6 c.pcx' \
  'a.dc6 missing.pcx odd.pcx gone.dc6 c.pcx'
compare_line after-dashes '-- --dash.pcx b.dc6' '-- --dash.pcx b.dc6'
compare_line unknown-option 'a.dc6 --frob' 'a.dc6 --frob'
compare_line missing-value 'a.dc6 --palette' 'a.dc6 --palette'
compare_line options-alone '--png --by-colour' '--png --by-colour'
compare_line png-sheets '--png *.dc6' '--png *.dc6'
[ "$failures" -eq 0 ] || die "$failures of $runs runs differ from the Linux build's"
say "a. $runs runs (the sample font to PCX and PNG and the sample sheet, the DC6, PCX and PNG case tables, the editors' PNG sheets, the command lines) give the Linux build's statuses, messages and files, byte for byte ($(($(now) - started)) s)"

# --- b. the GoogleTest suite -----------------------------------------------------------------

started=$(now)
# Every test of the Linux suite is in the Windows suite, run or skipped with its reason.
test_names() { awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }' | sort; }
"$linux_tests" --gtest_list_tests | test_names >"$scratch/linux-tests"
(cd "$tests_build" && "$wine" "$tests_build/dedevuz_tests.exe" --gtest_list_tests) |
  tr -d '\r' | test_names >"$scratch/windows-tests"
missing=$(comm -23 "$scratch/linux-tests" "$scratch/windows-tests")
[ -z "$missing" ] || die "tests of the Linux suite missing from the Windows suite: $missing"
status=0
(cd "$tests_build" && "$wine" "$tests_build/dedevuz_tests.exe") >"$build/tests.log" 2>&1 || status=$?
tr -d '\r' <"$build/tests.log" | awk '
  /^\[ RUN/ { test = $4 }
  /^\[  SKIPPED \] the case/ { print "  skipped part: " test ": " substr($0, 14); next }
  /: Skipped$/ { getline reason; print "  skipped: " test ": " reason }' | sort -u
tr -d '\r' <"$build/tests.log" | grep -E '^\[  (PASSED|FAILED) ' || true
[ "$status" -eq 0 ] || {
  tr -d '\r' <"$build/tests.log" | grep -B 5 -E '^\[  FAILED  \]' | head -n 60 >&2
  die "the GoogleTest suite failed under Wine (whole output in $build/tests.log)"
}
say "b. the GoogleTest suite passed under Wine, with every test of the Linux suite listed ($(($(now) - started)) s)"

# --- c. Ctrl-C -------------------------------------------------------------------------------

started=$(now)
dir=$scratch/interrupt
mkdir -p "$dir"
# A 4096 x 4096 sheet, mostly background, made into a font by the Linux program: writing its
# sheet takes long enough to be interrupted.
python3 - "$dir/big.pcx" <<'PYTHON'
import struct, sys
side = 4096
header = bytearray(128)
header[0:4] = bytes([10, 5, 1, 8])
struct.pack_into("<HHHH", header, 4, 0, 0, side - 1, side - 1)
header[65] = 1
struct.pack_into("<HH", header, 66, side, 1)
data = bytearray()
for y in range(side):
    row = bytearray(side)
    for x in range(y % 97, side, 97):
        row[x] = 7
    x = 0
    while x < side:
        n = 1
        while x + n < side and row[x + n] == row[x] and n < 63:
            n += 1
        if n > 1 or row[x] >= 0xC0:
            data += bytes([0xC0 | n, row[x]])
        else:
            data.append(row[x])
        x += n
open(sys.argv[1], "wb").write(bytes(header) + bytes(data) + b"\x0c" + bytes(768))
PYTHON
(cd "$dir" && "$linux_program" big.pcx) || die "the Linux program could not make the large font"
interrupted=''
for attempt in 1 2 3; do
  printf 'old sheet' >"$dir/big.pcx"
  rm -f "$dir/stdout.txt" "$dir/stderr.txt"
  (cd "$dir" && exec "$wine" "$program" big.dc6) &
  pid=$!
  n=0
  while [ "$n" -lt 2000 ] && kill -0 "$pid" 2>/dev/null; do
    if ls -A "$dir" | grep -q '^\.big\.pcx\.'; then
      kill -INT "$pid" && interrupted=yes
      break
    fi
    n=$((n + 1))
    sleep 0.005
  done
  status=0
  wait "$pid" || status=$?
  [ -n "$interrupted" ] && break
done
[ -n "$interrupted" ] || die "c. the run never showed its temporary file to be interrupted"
[ "$status" -eq 58 ] || die "c. the interrupted run ended with status $status, not 58 (0xC000013A)"
[ "$(cat "$dir/big.pcx")" = 'old sheet' ] || die "c. the old sheet was changed by the interrupted run"
left=$(ls -A "$dir" | grep '^\.' || true)
[ -z "$left" ] || die "c. the interrupted run left $left behind"
say "c. Ctrl-C (SIGINT to Wine) ended the run with STATUS_CONTROL_C_EXIT, the temporary file removed and the old sheet kept ($(($(now) - started)) s)"

# --- d. what stands in a message file's place ------------------------------------------------

started=$(now)
# A link of the file system to a file of the user's, a link to nothing, and a FIFO that nobody
# reads, as stdout.txt: none is followed or written, and the messages reach the terminal after
# the line that names the file (Wine shows no reparse point for a link, and opens a FIFO).
sheet_messages='Good .pcx font, each character is 8 * 16 pixels
making_dc6...'
for kind in link dangling fifo; do
  dir=$scratch/message-files/$kind
  mkdir -p "$dir"
  cp "$top/samples/sample_sheet.pcx" "$dir/sheet.pcx"
  printf 'keep\n' >"$dir/notes.txt"
  case $kind in
    link) ln -s notes.txt "$dir/stdout.txt" && why='it is a symbolic link' ;;
    dangling) ln -s made-through-the-link.txt "$dir/stdout.txt" && why='it is a symbolic link' ;;
    fifo) mkfifo "$dir/stdout.txt" && why='it is a FIFO' ;;
  esac
  status=0
  (cd "$dir" && "$wine" "$program" sheet.pcx) >"$dir.terminal" 2>/dev/null </dev/null || status=$?
  [ "$status" -eq 0 ] || die "d. $kind: the run ended with status $status"
  expected="dedevuz: can't write stdout.txt ($why); messages follow here
$sheet_messages"
  [ "$(tr -d '\r' <"$dir.terminal")" = "$expected" ] ||
    die "d. $kind: the terminal showed: $(cat "$dir.terminal")"
  [ "$(cat "$dir/notes.txt")" = keep ] || die "d. $kind: notes.txt was written"
  [ ! -e "$dir/made-through-the-link.txt" ] || die "d. $kind: the link to nothing made its file"
  case $kind in
    fifo) [ -p "$dir/stdout.txt" ] || die "d. the FIFO was replaced" ;;
    *) [ -L "$dir/stdout.txt" ] || die "d. $kind: the link was replaced" ;;
  esac
  [ -f "$dir/sheet.dc6" ] || die "d. $kind: the run wrote no font"
done
say "d. a link, a link to nothing and a FIFO in stdout.txt's place are neither followed nor written; the messages reach the terminal, named ($(($(now) - started)) s)"

say "passed in $(($(now) - started_all)) s"

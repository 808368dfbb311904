#!/bin/sh
# package_test.sh BUILD_DIR SOURCE_DIR VERSION
# Builds the Debian package from BUILD_DIR with cpack into a scratch directory, unpacks it
# with dpkg-deb, checks its control fields and files, and converts the sample font both
# ways with the unpacked program: DC6 -> PCX, then that PCX -> DC6, which must equal the
# sample byte for byte.
set -eu
build=$1
source=$2
version=$3

scratch=$(mktemp -d "${TMPDIR:-/tmp}/dedevuz-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# --- build the package
arch=$(dpkg --print-architecture)
deb=$scratch/pkg/dedevuz_${version}_${arch}.deb
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
if [ ! -f "$deb" ]; then
  ls "$scratch/pkg"
  echo "FAIL: no $(basename "$deb")"
  exit 1
fi

# --- control fields
[ "$(dpkg-deb -f "$deb" Package)" = dedevuz ] || fail "Package field"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version field"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in liballegro4.4 libc6; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$needed\( \|$\)" || fail "Depends lacks $needed: $depends"
done

# --- files, under /usr
root=$scratch/root
dpkg-deb -x "$deb" "$root"
program=$root/usr/bin/dedevuz
[ -x "$program" ] || fail "usr/bin/dedevuz missing or not executable"
cmp -s "$root/usr/bin/act1.dat" "$source/data/act1.dat" || fail "usr/bin/act1.dat differs from data/act1.dat"
for f in usr/share/man/man1/dedevuz.1 usr/share/doc/dedevuz/README.md usr/share/doc/dedevuz/LICENSE; do
  [ -f "$root/$f" ] || fail "$f missing"
done
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }

# --- run: answers status, terminal output and the two message files
work=$scratch/work
mkdir "$work"
convert() {  # convert NAME EXPECTED_STDOUT_TXT
  status=0
  (cd "$work" && "$program" "$1") >"$scratch/terminal" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "dedevuz $1: status $status"
  [ ! -s "$scratch/terminal" ] || fail "dedevuz $1 wrote to the terminal: $(cat "$scratch/terminal")"
  printf '%b' "$2" >"$scratch/expected"
  cmp -s "$work/stdout.txt" "$scratch/expected" ||
    fail "dedevuz $1: stdout.txt is '$(cat "$work/stdout.txt" 2>/dev/null)'"
  [ -f "$work/stderr.txt" ] && [ ! -s "$work/stderr.txt" ] ||
    fail "dedevuz $1: stderr.txt missing or not empty: $(cat "$work/stderr.txt" 2>/dev/null)"
}

cp "$source/samples/sample.dc6" "$work/sample.dc6"
convert sample.dc6 'making_pcx...ok : each character is 8 * 16 pixels\n'
[ -s "$work/sample.pcx" ] || fail "no sample.pcx"

rm "$work/sample.dc6"
convert sample.pcx 'Good .pcx font, each character is 8 * 16 pixels\nmaking_dc6...\n'
cmp "$work/sample.dc6" "$source/samples/sample.dc6" || fail "round-trip sample.dc6 differs from samples/sample.dc6"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package $(basename "$deb") installs and converts the sample both ways"

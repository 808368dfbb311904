#!/bin/sh
# install_test.sh BUILD_DIR SOURCE_DIR
# `cmake --install` of BUILD_DIR under a few prefixes, each into a scratch DESTDIR: the
# layout (bin/dedevuz a relative link to lib/dedevuz/dedevuz, the palette beside it), a
# font-to-sheet run through bin/dedevuz (which reads the palette beside the real
# executable), and the README's way of uninstalling, after which no file may be left.
set -eu
build=$1
source=$2

scratch=$(mktemp -d "${TMPDIR:-/tmp}/dedevuz-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for prefix in /usr/local /opt/dedevuz "/home/someone/.local"; do
  dest=$scratch/dest
  rm -rf "$dest"
  if ! DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log"
    fail "cmake --install --prefix $prefix"
    continue
  fi
  p=$dest$prefix
  [ -L "$p/bin/dedevuz" ] && [ "$(readlink "$p/bin/dedevuz")" = ../lib/dedevuz/dedevuz ] ||
    fail "$prefix: bin/dedevuz is not a link to ../lib/dedevuz/dedevuz"
  [ -x "$p/lib/dedevuz/dedevuz" ] && [ ! -L "$p/lib/dedevuz/dedevuz" ] ||
    fail "$prefix: lib/dedevuz/dedevuz is not an executable file"
  [ -f "$p/lib/dedevuz/act1.dat" ] && [ ! -L "$p/lib/dedevuz/act1.dat" ] &&
    cmp -s "$p/lib/dedevuz/act1.dat" "$source/data/act1.dat" ||
    fail "$prefix: lib/dedevuz/act1.dat is not data/act1.dat"
  for f in share/man/man1/dedevuz.1.gz share/doc/dedevuz/README.md share/doc/dedevuz/copyright \
           share/doc/dedevuz/changelog.gz; do
    [ -f "$p/$f" ] || fail "$prefix: $f missing"
  done

  # A run through the link, from another directory: the palette must be found beside the
  # real executable (without it, a font-to-sheet run stops with status 1).
  work=$scratch/work
  rm -rf "$work"
  mkdir "$work"
  cp "$source/samples/sample.dc6" "$work/"
  status=0
  (cd "$work" && "$p/bin/dedevuz" sample.dc6) || status=$?
  [ "$status" -eq 0 ] && [ -s "$work/sample.pcx" ] && [ ! -s "$work/stderr.txt" ] ||
    fail "$prefix: bin/dedevuz sample.dc6: status $status, $(cat "$work/stdout.txt" "$work/stderr.txt" 2>/dev/null)"

  # Uninstalling as the README's "Installing" section says, with DESTDIR in front.
  rm -f "$p/bin/dedevuz" "$p/share/man/man1/dedevuz.1.gz"
  rm -rf "$p/lib/dedevuz" "$p/share/doc/dedevuz"
  left=$(find "$dest" ! -type d)
  [ -z "$left" ] || fail "$prefix: left after uninstalling: $left"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "cmake --install: same layout under every prefix, runs through bin/dedevuz, uninstalls cleanly"

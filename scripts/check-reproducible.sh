#!/bin/sh
# check-reproducible.sh [SOURCE_DIR]
# Clones the commit checked out in SOURCE_DIR (default: this repository) twice, into
# directories of different names and depths, builds the program and its Debian package in
# each (Release, without tests) in different time zones and locales and with no
# SOURCE_DATE_EPOCH in the environment, and compares the two .deb files byte for byte.
# Only committed work is compared. Exits 77 when SOURCE_DIR is not a git checkout.
# Both builds use umask 022: cpack gives the members of the .deb's outer (ar) archive the
# modes that the umask leaves them.
set -eu
source=${1:-$(dirname "$0")/..}
if ! git -C "$source" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "SKIP: $source is not a git checkout"
  exit 77
fi
commit=$(git -C "$source" rev-parse HEAD)
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 2 ] || jobs=2

scratch=$(mktemp -d "${TMPDIR:-/tmp}/dedevuz-reproducible.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# build_in DIR TZ LC_ALL: clone, configure, build and package in DIR.
build_in() {
  mkdir -p "$1"
  git clone -q "$source" "$1/src"
  git -C "$1/src" checkout -q --detach "$commit"
  (
    umask 022
    cd "$1"
    env -u SOURCE_DATE_EPOCH TZ="$2" LC_ALL="$3" sh -c '
      cmake -S src -B build -DCMAKE_BUILD_TYPE=Release -DDEDEVUZ_TESTS=OFF &&
      cmake --build build -j "$0" --target dedevuz &&
      (cd build && cpack -G DEB)' "$jobs"
  ) >"$1/log" 2>&1 || { cat "$1/log"; echo "FAIL: build in $1"; exit 1; }
}

build_in "$scratch/a" UTC C.UTF-8
build_in "$scratch/second/build-directory-of-a-longer-name" Pacific/Kiritimati C

first=$(ls "$scratch"/a/build/dedevuz_*.deb)
second=$(ls "$scratch"/second/build-directory-of-a-longer-name/build/dedevuz_*.deb)
if cmp "$first" "$second"; then
  echo "reproducible: $(basename "$first") of $commit, sha256 $(sha256sum <"$first" | cut -d ' ' -f 1)"
else
  # Show which member differs, to start the search.
  for deb in "$first" "$second"; do
    echo "$deb:"
    dpkg-deb -c "$deb"
  done
  echo "FAIL: the two builds of $commit differ"
  exit 1
fi

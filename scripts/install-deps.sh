#!/bin/sh
# install-deps.sh [--test] [--check | --list]
# Installs on Debian, where it is missing, what building dedevuz and the README's user path
# need (the quick start runs it so); with --test, what the whole test suite uses too. With
# --check, installs nothing: lists what is missing and exits 1 if anything is; with --list,
# names every package of the set, one a line.
set -eu
# What the program, its install and its package need: the compiler and dpkg-dev
# (build-essential), CMake, pkg-config, Allegro, and libspng over zlib (PNG sheets);
# GoogleTest, which a build tree with its tests (the default) needs to be configured; `file`,
# which cpack needs to run dpkg-shlibdeps, so that the package's Depends are the same on every
# machine.
packages="build-essential cmake pkg-config liballegro4-dev libspng-dev zlib1g-dev libgtest-dev \
file"
# What the README's user path uses besides, from a fresh Debian: Python with Pillow and
# netpbm (its editing examples) and man-db (`man dedevuz`). tests/readme_test.sh checks that
# the path uses nothing else.
packages="$packages python3 python3-pil netpbm man-db"
check=false
list=false
for arg in "$@"; do
  case $arg in
    # For the tests: clang and its libFuzzer runtime (fuzz smoke run);
    # clang-format (the formatting check); groff-base and mandoc (the manual page);
    # bash-completion, whose helpers the bash completion's test sources; lintian
    # and devscripts, whose hardening-check looks at the packaged program; exfatprogs,
    # exfat-fuse, dosfstools and fusefat, the file systems that ignore case and modes that
    # the failure-path tests mount through FUSE; and for the Windows build and its tests
    # under Wine (scripts/build-windows.sh, scripts/test-windows.sh), the MinGW-w64
    # compilers, Wine and patch. (netpbm, of the list above, also reads an editor's sheet
    # beside the program in the tests.)
    --test)
      packages="$packages clang clang-format libclang-rt-14-dev groff-base mandoc bash-completion \
lintian devscripts exfatprogs exfat-fuse dosfstools fusefat \
g++-mingw-w64-x86-64-win32 wine64 patch acl"
      ;;
    --check) check=true ;;
    --list) list=true ;;
    *)
      echo "usage: sh scripts/install-deps.sh [--test] [--check | --list]" >&2
      exit 2
      ;;
  esac
done
if $list; then
  printf '%s\n' $packages
  exit 0
fi
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if $check; then
  echo "missing:$missing"
  exit 1
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing:$missing"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing

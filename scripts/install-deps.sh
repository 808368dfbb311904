#!/bin/sh
# Installs what building and testing dedevuz needs on Debian, where it is missing.
set -eu
packages="build-essential cmake pkg-config liballegro4-dev libgtest-dev python3"
# For the tests: clang and its libFuzzer runtime (fuzz smoke run); clang-format (the
# formatting check); file (dpkg-shlibdeps under cpack); groff-base and mandoc (the manual
# page); lintian and devscripts, whose hardening-check looks at the packaged program; and
# exfatprogs, exfat-fuse, dosfstools and fusefat, the file systems that ignore case and modes
# that the failure-path tests mount through FUSE; and for the Windows build and its tests under
# Wine (scripts/build-windows.sh, scripts/test-windows.sh), the MinGW-w64 compilers, Wine and
# patch.
[ "${1:-}" = "--test" ] &&
  packages="$packages clang clang-format libclang-rt-14-dev file groff-base mandoc lintian \
devscripts exfatprogs exfat-fuse dosfstools fusefat g++-mingw-w64-x86-64-win32 wine64 patch"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing:$missing"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing

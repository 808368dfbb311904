#!/bin/sh
# Installs what building and testing dedevuz needs on Debian, where it is missing.
set -eu
packages="build-essential cmake pkg-config liballegro4-dev libgtest-dev python3"
# For the tests: clang and its libFuzzer runtime (fuzz smoke run); clang-format (the
# formatting check); file (dpkg-shlibdeps under cpack); groff-base and mandoc (the manual
# page); lintian and devscripts, whose hardening-check looks at the packaged program; and
# exfatprogs, exfat-fuse, dosfstools and fusefat, the file systems that ignore case and modes
# that the failure-path tests mount through FUSE; netpbm, whose pcxtoppm reads an editor
# sheet beside the program.
[ "${1:-}" = "--test" ] &&
  packages="$packages clang clang-format libclang-rt-14-dev file groff-base mandoc lintian \
devscripts exfatprogs exfat-fuse dosfstools fusefat netpbm"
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

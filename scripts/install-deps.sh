#!/bin/sh
# Installs what building and testing dedevuz needs on Debian, where it is missing.
set -eu
packages="build-essential cmake pkg-config liballegro4-dev libgtest-dev python3"
# For the tests: clang and its libFuzzer runtime (fuzz smoke run); file (dpkg-shlibdeps
# under cpack); groff-base and mandoc (the manual page); lintian and devscripts, whose
# hardening-check looks at the packaged program.
[ "${1:-}" = "--test" ] &&
  packages="$packages clang libclang-rt-14-dev file groff-base mandoc lintian devscripts"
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

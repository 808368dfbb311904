#!/bin/sh
# build_flags_test.sh SOURCE_DIR
# Configures fresh build trees with flags in the environment and checks what the compiler
# and the linker are given:
#   - Debian's flags (dpkg-buildflags): every one of them reaches the commands, the hardening
#     defaults add only what they lack (-z now, PIE), the program builds without a warning
#     and hardening-check passes on it;
#   - flags that turn hardening off: the defaults step aside for them.
# Exits 77 when dpkg-buildflags is missing.
set -eu
source=$1
command -v dpkg-buildflags >/dev/null || { echo "SKIP: no dpkg-buildflags (dpkg-dev)"; exit 77; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/dedevuz-flags.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# configure DIR: a Release tree of the program alone, with the environment as it is.
configure() {
  cmake -S "$source" -B "$1" -DCMAKE_BUILD_TYPE=Release -DDEDEVUZ_TESTS=OFF \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$1.log" 2>&1 || { cat "$1.log"; fail "configure $1"; exit 1; }
}
# The program's compile commands and its link command, one line each.
commands() {
  grep '"command"' "$1/compile_commands.json" | grep 'driver/main.cpp\|dc6/dc6_encoder.cpp'
  cat "$1/CMakeFiles/dedevuz.dir/link.txt"
}
# relevant DIR FLAG: the commands that FLAG belongs in: the link command for linker flags,
# the compile commands for the others.
relevant() {
  case $2 in
    -Wl,* | -pie | -no-pie) commands "$1" | grep -v '"command"' ;;
    *) commands "$1" | grep '"command"' ;;
  esac
}
# has DIR FLAG: every command FLAG belongs in holds it. lacks DIR FLAG: none does.
has() {
  missing=$(relevant "$1" "$2" | grep -v -F -e " $2 " || true)
  [ -z "$missing" ] || fail "$(basename "$1"): $2 missing from: $(echo "$missing" | head -n 1 | cut -c 1-300)"
}
lacks() {
  ! commands "$1" | grep -q -F -e " $2 " || fail "$(basename "$1"): $2 given"
}

# --- Debian's flags.
debian=$scratch/debian
(
  eval "$(dpkg-buildflags --export=sh)"
  configure "$debian"
)
for flag in $(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) \
            $(dpkg-buildflags --get LDFLAGS) -Wl,-z,now -fPIE -pie; do
  has "$debian" "$flag"
done
for flag in -U_FORTIFY_SOURCE; do
  lacks "$debian" "$flag"
done
cmake --build "$debian" -j 2 --target dedevuz >"$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; fail "build"; }
warnings=$(grep -i 'warning' "$scratch/build.log" || true)
[ -z "$warnings" ] || fail "warnings under dpkg-buildflags: $warnings"
if command -v hardening-check >/dev/null; then
  hardening-check --nocfprotection "$debian/dedevuz" >"$scratch/hardening" 2>&1 ||
    { cat "$scratch/hardening"; fail "hardening-check on the dpkg-buildflags build"; }
fi

# --- Flags that choose otherwise win over the defaults.
chosen=$scratch/chosen
(
  CFLAGS="-O2" CXXFLAGS="-O2 -fno-stack-protector" CPPFLAGS="-D_FORTIFY_SOURCE=1 -DDEDEVUZ_FLAG_PROBE" \
    LDFLAGS="-no-pie -Wl,-z,norelro" configure "$chosen"
)
for flag in -fno-stack-protector -D_FORTIFY_SOURCE=1 -DDEDEVUZ_FLAG_PROBE -no-pie -Wl,-z,norelro -Wl,-z,now; do
  has "$chosen" "$flag"
done
for flag in -fstack-protector-strong -D_FORTIFY_SOURCE=2 -U_FORTIFY_SOURCE -pie -Wl,-z,relro; do
  lacks "$chosen" "$flag"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "environment flags reach the compiler and linker; hardening defaults fill in only what they lack"

#!/bin/sh
# package_test.sh BUILD_DIR SOURCE_DIR VERSION MAINTAINER
# Builds the Debian package from BUILD_DIR with cpack into a scratch directory and checks it:
#   - control fields, conffiles, the files and links it holds, its compressed files;
#   - the hardening of its program (hardening-check) and lintian's tags: none above
#     experimental (lintian --pedantic --display-info);
#   - as root, in a chroot whose /etc, /usr and /var are overlays on this machine's (so
#     nothing of this machine changes), made in a mount namespace of its own where it can
#     be had: installs it with apt-get, converts the sample font both ways through
#     /usr/bin/dedevuz, by a PCX sheet and by a PNG one, changes the palette in
#     /etc/dedevuz, reinstalls, upgrades to a package whose own palette changed, restores the
#     package's palette, removes and purges.
# Exits 77 (skipped) after the first checks when not root or when overlays cannot be mounted.
set -eu

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
}

# run_dedevuz DIR ARG...: runs `dedevuz` from PATH in DIR; sets $status and $ran, and
# checks that nothing went to the terminal.
run_dedevuz() {
  dir=$1
  shift
  ran="dedevuz $*"
  status=0
  (cd "$dir" && dedevuz "$@") >"$dir/../terminal" 2>&1 || status=$?
  [ ! -s "$dir/../terminal" ] || fail "dedevuz $*: wrote to the terminal: $(cat "$dir/../terminal")"
}

# expect_messages DIR STATUS STDOUT_TXT STDERR_TXT (printf %b strings)
expect_messages() {
  [ "$status" -eq "$2" ] || fail "$ran: status $status, not $2"
  printf '%b' "$3" >"$1/../expected"
  cmp -s "$1/stdout.txt" "$1/../expected" || fail "$ran: stdout.txt is '$(cat "$1/stdout.txt" 2>/dev/null)'"
  printf '%b' "$4" >"$1/../expected"
  cmp -s "$1/stderr.txt" "$1/../expected" || fail "$ran: stderr.txt is '$(cat "$1/stderr.txt" 2>/dev/null)'"
}

# repack DEB OUT VERSION PALETTE: the same package with another version and palette.
repack() {
  tree=$(mktemp -d "$scratch/repack.XXXXXX")
  dpkg-deb -R "$1" "$tree"
  sed -i "s/^Version: .*/Version: $3/" "$tree/DEBIAN/control"
  cp "$4" "$tree/etc/dedevuz/act1.dat"
  (cd "$tree" && find etc usr -type f -exec md5sum {} + | sort -k 2) >"$tree/DEBIAN/md5sums"
  dpkg-deb --root-owner-group -b "$tree" "$2" >/dev/null
}

# palette_of_bytes OCTAL OUT: a 768-byte palette whose bytes are all \OCTAL.
palette_of_bytes() {
  head -c 768 /dev/zero | tr '\000' "\\$1" >"$2"
}

# --- The chroot: SCRATCH/root, with overlays of this machine's top directories (its
# merged-/usr links copied as links), /proc and /dev; this script, the package and the
# sample font go into its /tmp/package-test, and the script runs there with --inside.
make_root() {
  scratch=$1 deb=$2 source=$3 version=$4
  root=$scratch/root
  mounted=""
  trap 'for m in $mounted; do umount "$m" 2>/dev/null || umount -l "$m"; done' EXIT
  mkdir -p "$root"
  tops="etc usr var"
  for top in bin sbin lib lib32 lib64 libx32; do
    if [ -L "/$top" ]; then
      ln -s "$(readlink "/$top")" "$root/$top"
    elif [ -d "/$top" ]; then
      tops="$tops $top"
    fi
  done
  for top in $tops; do
    mkdir -p "$scratch/overlay/$top/upper" "$scratch/overlay/$top/work" "$root/$top"
    touch "$scratch/overlay/$top/upper/.dedevuz-package-test"
    mount -t overlay overlay \
      -o "lowerdir=/$top,upperdir=$scratch/overlay/$top/upper,workdir=$scratch/overlay/$top/work" \
      "$root/$top" || exit 77
    mounted="$root/$top $mounted"
  done
  mkdir -p "$root/proc" "$root/dev" "$root/tmp" "$root/root" "$root/run"
  chmod 1777 "$root/tmp"
  mount -t proc proc "$root/proc"
  mounted="$root/proc $mounted"
  mount --bind /dev "$root/dev"
  mounted="$root/dev $mounted"
  mkdir "$root/tmp/package-test"
  cp "$deb" "$root/tmp/package-test/package.deb"
  cp "$source/samples/sample.dc6" "$0" "$root/tmp/package-test/"
  status=0
  chroot "$root" /bin/sh "/tmp/package-test/$(basename "$0")" --inside /tmp/package-test "$version" ||
    status=$?
  exit "$status"
}

# --- Inside the chroot: install, run, change the palette, upgrade, remove.
inside() {
  scratch=$1 version=$2
  deb=$scratch/package.deb
  for top in etc usr var; do
    # Nothing below may run on directories other than the test's overlays.
    [ -e "/$top/.dedevuz-package-test" ] || { echo "FAIL: /$top is not the test's overlay"; exit 1; }
  done
  export PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive
  log=$scratch/dpkg.log
  step() {  # step WHAT COMMAND...: runs a package command, its output kept in $log
    what=$1
    shift
    "$@" </dev/null >"$log" 2>&1 || { cat "$log"; fail "$what"; finish; }
  }

  step "apt-get install" apt-get install -y -q --no-install-recommends "$deb"
  [ "$(readlink -f /usr/bin/dedevuz)" = /usr/lib/dedevuz/dedevuz ] ||
    fail "/usr/bin/dedevuz resolves to $(readlink -f /usr/bin/dedevuz)"
  [ "$(readlink -f /usr/lib/dedevuz/act1.dat)" = /etc/dedevuz/act1.dat ] ||
    fail "/usr/lib/dedevuz/act1.dat resolves to $(readlink -f /usr/lib/dedevuz/act1.dat)"
  dpkg-query -W -f='${Conffiles}\n' dedevuz | grep -q '^ /etc/dedevuz/act1.dat [0-9a-f]\{32\}$' ||
    fail "dpkg does not list /etc/dedevuz/act1.dat as a conffile"
  [ "$(command -v dedevuz)" = /usr/bin/dedevuz ] || fail "dedevuz on PATH is $(command -v dedevuz)"
  # bash-completion, where it is installed, finds the completion where the package put it.
  if [ -r /usr/share/bash-completion/bash_completion ]; then
    completion=$(bash -c '. /usr/share/bash-completion/bash_completion &&
                          __load_completion dedevuz && complete -p dedevuz' 2>&1) || true
    [ "$completion" = "complete -F _dedevuz dedevuz" ] ||
      fail "bash-completion does not load the installed completion: $completion"
  fi

  work=$scratch/run/work
  mkdir -p "$work"
  cp "$scratch/sample.dc6" "$work/sample.dc6"
  run_dedevuz "$work" sample.dc6
  expect_messages "$work" 0 'making_pcx...ok : each character is 8 * 16 pixels\n' ''
  cp "$work/sample.pcx" "$scratch/sheet-default-palette.pcx"
  rm "$work/sample.dc6"
  run_dedevuz "$work" sample.pcx
  expect_messages "$work" 0 'Good .pcx font, each character is 8 * 16 pixels\nmaking_dc6...\n' ''
  cmp -s "$work/sample.dc6" "$scratch/sample.dc6" ||
    fail "sample.pcx made by the installed program does not give samples/sample.dc6 back"
  # --version answers on the terminal, and the message files keep the last run's messages.
  shown=$(cd "$work" && dedevuz --version) || fail "dedevuz --version: status $?"
  [ "$shown" = "dedevuz $version" ] || fail "dedevuz --version shows '$shown'"
  ran="dedevuz --version" status=0
  expect_messages "$work" 0 'Good .pcx font, each character is 8 * 16 pixels\nmaking_dc6...\n' ''
  # Several names a run.
  cp "$scratch/sample.dc6" "$work/second.dc6"
  run_dedevuz "$work" second.dc6 sample.dc6
  expect_messages "$work" 0 'second.dc6:\nmaking_pcx...ok : each character is 8 * 16 pixels\nsample.dc6:\nmaking_pcx...ok : each character is 8 * 16 pixels\n' ''
  rm "$work/second.dc6" "$work/second.pcx"
  # A PNG sheet, through the libspng and zlib that apt-get installed for the Depends.
  run_dedevuz "$work" --png sample.dc6
  expect_messages "$work" 0 'making_png...ok : each character is 8 * 16 pixels\n' ''
  rm "$work/sample.dc6"
  run_dedevuz "$work" sample.png
  expect_messages "$work" 0 'Good .png font, each character is 8 * 16 pixels\nmaking_dc6...\n' ''
  cmp -s "$work/sample.dc6" "$scratch/sample.dc6" ||
    fail "sample.png made by the installed program does not give samples/sample.dc6 back"

  # The user's palette: every byte 0xFC (top six bits set) makes every colour 255, 255, 255.
  palette_of_bytes 374 "$scratch/user-palette"
  cp "$scratch/user-palette" /etc/dedevuz/act1.dat
  run_dedevuz "$work" sample.dc6
  # The sheet of the package's palette, of other bytes, is kept as sample.pcx.bak.
  expect_messages "$work" 0 'making_pcx...ok : each character is 8 * 16 pixels\n' \
    'the old sample.pcx is kept as sample.pcx.bak\n'
  cmp -s "$work/sample.pcx.bak" "$scratch/sheet-default-palette.pcx" ||
    fail "sample.pcx.bak is not the sheet of the package's palette"
  # Only the palettes may differ: the 16 colours in the header (bytes 16 to 63) and the 256
  # after the picture.
  size=$(wc -c <"$work/sample.pcx")
  [ "$size" -eq "$(wc -c <"$scratch/sheet-default-palette.pcx")" ] &&
    cmp -s -n 16 "$work/sample.pcx" "$scratch/sheet-default-palette.pcx" &&
    cmp -s -i 64 -n $((size - 768 - 64)) "$work/sample.pcx" "$scratch/sheet-default-palette.pcx" ||
    fail "the changed palette changed more of the sheet than its palettes"
  [ -z "$(tail -c 768 "$work/sample.pcx" | od -An -v -tu1 | tr -s ' ' '\n' | grep -v '^$' | grep -v '^255$' | head -1)" ] ||
    fail "the sheet's palette is not the one in /etc/dedevuz/act1.dat"

  step "reinstall" dpkg -i "$deb"
  cmp -s /etc/dedevuz/act1.dat "$scratch/user-palette" || fail "a reinstall lost the user's palette"

  # An upgrade whose own palette changed too: dpkg asks (with no terminal, it fails), and
  # keeping the user's file leaves the package's beside it.
  palette_of_bytes 200 "$scratch/new-palette"
  repack "$deb" "$scratch/upgrade.deb" "$version+test1" "$scratch/new-palette"
  if dpkg -i "$scratch/upgrade.deb" </dev/null >"$log" 2>&1; then
    fail "dpkg replaced or kept a changed palette on an upgrade without asking"
  fi
  grep -q "/etc/dedevuz/act1.dat" "$log" || { cat "$log"; fail "dpkg's question does not name /etc/dedevuz/act1.dat"; }
  step "upgrade keeping the user's palette" dpkg -i --force-confold "$scratch/upgrade.deb"
  [ "$(dpkg-query -W -f='${Version}' dedevuz)" = "$version+test1" ] || fail "upgrade not installed"
  cmp -s /etc/dedevuz/act1.dat "$scratch/user-palette" || fail "the upgrade lost the user's palette"
  cmp -s /etc/dedevuz/act1.dat.dpkg-dist "$scratch/new-palette" ||
    fail "the upgraded package's palette is not in /etc/dedevuz/act1.dat.dpkg-dist"

  # The manual page's way back to the package's palette.
  rm /etc/dedevuz/act1.dat
  step "dpkg -i --force-confmiss" dpkg -i --force-confmiss "$scratch/upgrade.deb"
  cmp -s /etc/dedevuz/act1.dat "$scratch/new-palette" || fail "--force-confmiss did not restore the palette"

  step "apt-get remove" apt-get remove -y -q dedevuz
  for gone in /usr/bin/dedevuz /usr/lib/dedevuz /usr/share/man/man1/dedevuz.1.gz \
              /usr/share/bash-completion/completions/dedevuz; do
    [ ! -e "$gone" ] && [ ! -L "$gone" ] || fail "$gone left after apt-get remove"
  done
  [ -f /etc/dedevuz/act1.dat ] || fail "apt-get remove deleted the palette, a conffile"
  step "apt-get purge" apt-get purge -y -q dedevuz
  [ ! -e /etc/dedevuz ] || fail "/etc/dedevuz left after apt-get purge: $(ls -a /etc/dedevuz)"
  finish
}

case ${1:-} in
  --make-root)
    shift
    make_root "$@"
    ;;
  --inside)
    shift
    inside "$@"
    exit 0
    ;;
esac

build=$1
source=$2
version=$3
maintainer=$4
scratch=$(mktemp -d "${TMPDIR:-/tmp}/dedevuz-package.XXXXXX")
# A mount left under it (the chroot's /dev is this machine's) must stop the deletion.
cleanup() {
  if grep -q -F " $scratch/" /proc/self/mountinfo 2>/dev/null; then
    echo "WARNING: mounts left under $scratch: not deleting it"
  else
    rm -rf "$scratch"
  fi
}
trap cleanup EXIT
case $(cd "$scratch" && pwd -P) in
  /etc/* | /usr/* | /var/* | *[[:space:]]*)
    echo "FAIL: scratch directory $scratch is under a directory the test overlays, or has a space: set TMPDIR"
    exit 1
    ;;
esac

# --- Build the package.
arch=$(dpkg --print-architecture)
deb=$scratch/pkg/dedevuz_${version}_${arch}.deb
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
[ -f "$deb" ] || { ls "$scratch/pkg"; echo "FAIL: no $(basename "$deb")"; exit 1; }

# --- Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = dedevuz ] || fail "Package field"
[ "$(field Version)" = "$version" ] || fail "Version field: $(field Version)"
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer field: $(field Maintainer)"
[ "$(field Section)" = graphics ] || fail "Section field"
for absent in Homepage Vcs-Git Vcs-Browser; do
  [ -z "$(field "$absent")" ] || fail "$absent field present: there is no public address"
done
depends=$(field Depends)
# From dpkg-shlibdeps, which cpack must have run: each with the least version it needs.
for needed in liballegro4.4 libc6 libspng0 zlib1g; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$needed (>= [^)]*)$" ||
    fail "Depends lacks $needed with a version: $depends"
done
conffiles=$(dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles)
[ "$conffiles" = /etc/dedevuz/act1.dat ] || fail "conffiles is '$conffiles'"

# --- Files and links.
root=$scratch/root
dpkg-deb -x "$deb" "$root"
while read -r path target; do
  [ -L "$root/$path" ] || { fail "$path is not a link"; continue; }
  [ "$(readlink "$root/$path")" = "$target" ] || fail "$path links to $(readlink "$root/$path"), not $target"
done <<EOF
usr/bin/dedevuz ../lib/dedevuz/dedevuz
usr/lib/dedevuz/act1.dat /etc/dedevuz/act1.dat
EOF
program=$root/usr/lib/dedevuz/dedevuz
[ -f "$program" ] && [ ! -L "$program" ] && [ -x "$program" ] || fail "usr/lib/dedevuz/dedevuz is not an executable file"
[ -f "$root/etc/dedevuz/act1.dat" ] && [ ! -L "$root/etc/dedevuz/act1.dat" ] &&
  cmp -s "$root/etc/dedevuz/act1.dat" "$source/data/act1.dat" || fail "etc/dedevuz/act1.dat is not data/act1.dat"
cmp -s "$root/usr/share/bash-completion/completions/dedevuz" "$source/packaging/bash-completion/dedevuz" ||
  fail "usr/share/bash-completion/completions/dedevuz is not packaging/bash-completion/dedevuz"
[ ! -e "$root/usr/bin/act1.dat" ] || fail "usr/bin/act1.dat: a data file among the commands"
[ ! -e "$root/usr/lib/dedevuz/uninstall.sh" ] || fail "usr/lib/dedevuz/uninstall.sh: dpkg uninstalls a package"
! readelf -S "$program" | grep -q '\.symtab\|\.comment' || fail "the program is not stripped"

# Compressed as Debian wants: gzip -9n, so no name, no time, the highest level (XFL 2).
for gz in usr/share/man/man1/dedevuz.1.gz usr/share/doc/dedevuz/changelog.gz; do
  header=$(od -An -tu1 -N10 "$root/$gz" 2>/dev/null | tr -s ' ' | sed 's/^ //')
  # ID1 ID2 CM FLG MTIME(4) XFL OS
  case $header in
    "31 139 8 0 0 0 0 0 2 3") ;;
    *) fail "$gz: gzip header '$header' is not that of gzip -9n" ;;
  esac
done
zcat "$root/usr/share/man/man1/dedevuz.1.gz" | grep -q "^\.TH DEDEVUZ 1 [0-9]\{4\}-[0-9][0-9]-[0-9][0-9] \"dedevuz $version\" " ||
  fail "manual page's .TH line: $(zcat "$root/usr/share/man/man1/dedevuz.1.gz" | grep '^\.TH')"
! zcat "$root/usr/share/man/man1/dedevuz.1.gz" | grep -q '@[A-Z_]*@' || fail "manual page has unfilled @-names"
[ "$(zcat "$root/usr/share/doc/dedevuz/changelog.gz" | head -n 1 | cut -d ' ' -f 1-2)" = "dedevuz ($version)" ] ||
  fail "changelog's latest entry is not $version"
head -n 1 "$root/usr/share/doc/dedevuz/copyright" |
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "copyright is not machine-readable"
readme=$root/usr/share/doc/dedevuz/README.md
links=$(grep -o '\](\([^)]*\))' "$readme" | grep -v '^\](\(#\|[a-z]*:\)' || true)
[ -z "$links" ] || fail "installed README links to files that are not installed: $links"
finish

# --- Hardening and lintian.
if ! command -v hardening-check >/dev/null || ! command -v lintian >/dev/null; then
  fail "hardening-check (devscripts) or lintian missing: sh scripts/install-deps.sh --test"
  finish
fi
# Control flow integrity is left out: Debian 12's own start files (crt1.o, crti.o) carry
# no IBT/SHSTK marks, so no program linked here can have them.
if ! hardening-check --nocfprotection "$program" >"$scratch/hardening" 2>&1; then
  cat "$scratch/hardening"
  fail "hardening-check"
fi
for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
               "Read-only relocations" "Immediate binding"; do
  grep -q "^ $feature: yes" "$scratch/hardening" || fail "hardening-check: $(grep "$feature" "$scratch/hardening")"
done
# lintian leaves files in TMPDIR: keep them in the scratch directory.
mkdir "$scratch/tmp"
lintian_status=0
TMPDIR=$scratch/tmp lintian --no-cfg --pedantic --display-info --display-experimental --fail-on none "$deb" \
  >"$scratch/lintian" 2>"$scratch/lintian.err" || lintian_status=$?
[ "$lintian_status" -eq 0 ] || { cat "$scratch/lintian.err"; fail "lintian: status $lintian_status"; }
if grep -q '^[EWIP]: ' "$scratch/lintian"; then
  grep '^[EWIP]: ' "$scratch/lintian"
  fail "lintian tags above experimental"
fi
sed -n 's/^X: /lintian, experimental (allowed): /p' "$scratch/lintian"
finish

# --- Installed, in a chroot of overlays.
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing the package in a chroot needs root"
  exit 77
fi
# In a mount namespace of its own the chroot's mounts vanish with it, whatever happens.
# Where none can be had (inside a chroot, / is no mount point to make private), make_root
# unmounts them itself.
namespace=""
if unshare --mount --propagation private true 2>/dev/null; then
  namespace="unshare --mount --propagation private --"
fi
root_status=0
$namespace sh "$0" --make-root "$scratch" "$deb" "$source" "$version" || root_status=$?
if [ "$root_status" -eq 77 ]; then
  echo "SKIP: overlays cannot be mounted here"
  exit 77
fi
[ "$root_status" -eq 0 ] || fail "installed package (see above)"
finish
echo "package $(basename "$deb"): lintian-clean, hardened, installs, converts the sample both ways (PCX and PNG), keeps a changed palette, removes and purges"

# Sourced by the build scripts: Debian source packages fetched through a private copy of this
# machine's apt sources (deb-src entries made from its deb ones), each tarball checked against
# the sha256 in the package's .dsc, and unpacked with the package's Debian patches. The
# machine's apt configuration, lists and caches are only read. The caller defines say and die,
# and sets apt_dir (the private lists and caches).

# deb-src entries for every deb entry of the machine's apt sources: one-line entries
# ("deb [options] URI suite components") go into sources.list, deb822 files keep their
# stanzas with Types set to deb-src (so Signed-By, Enabled and the rest stay as they are).
# apt tells the two formats apart by the file's extension, hence a private parts directory
# beside the private list rather than none.
write_private_sources() {
  rm -rf "$apt_dir/sources.list.d"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  : >"$apt_dir/sources.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" { sub(/deb/, "deb-src") } $1 == "deb-src" && !seen[$0]++' "$f" \
      >>"$apt_dir/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'tolower($0) ~ /^types:/ {
           if ($0 ~ /[: \t]deb(-src)?([ \t]|$)/) print "Types: deb-src"; else print
           next
         }
         { print }
         END { print "" }' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  grep -qs 'deb-src' "$apt_dir/sources.list" "$apt_dir/sources.list.d"/* ||
    die "no deb entries in /etc/apt/sources.list or /etc/apt/sources.list.d to make deb-src ones from"
}

# apt-get with the private sources, lists and caches: the system's own are left untouched.
private_apt() {
  apt-get -q \
    -o "Dir::Etc::SourceList=$apt_dir/sources.list" \
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" \
    -o "Dir::State::Lists=$apt_dir/lists" \
    -o "Dir::Cache=$apt_dir/cache" \
    -o "Dir::Cache::Archives=$apt_dir/cache/archives" \
    "$@"
}

# A file name from the archive's index, used only inside the directory it is fetched into.
plain_name() {
  case $1 in
    '' | .* | *[!A-Za-z0-9.+~_-]*) die "unexpected file name in the source package: $1" ;;
  esac
}

# The private deb-src lists, updated once a run, when a source package is first wanted.
private_lists_updated=''
update_private_lists() {
  [ -z "$private_lists_updated" ] || return 0
  write_private_sources
  say "updating the private deb-src lists"
  # A source that has no deb-src side makes update report an error; the others still count.
  private_apt update >"$apt_dir/update.log" 2>&1 ||
    say "apt-get update of the private lists reported errors (see $apt_dir/update.log); going on"
  private_lists_updated=yes
}

# apt-cache with the same private lists.
private_apt_cache() {
  apt-cache -q \
    -o "Dir::Etc::SourceList=$apt_dir/sources.list" \
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" \
    -o "Dir::State::Lists=$apt_dir/lists" \
    -o "Dir::Cache=$apt_dir/cache" \
    "$@"
}

# The versions given as arguments, newest first, one a line (Debian's ordering).
newest_first() {
  sorted=''
  for v in "$@"; do
    placed='' merged=''
    for w in $sorted; do
      if [ -z "$placed" ] && dpkg --compare-versions "$v" gt "$w"; then
        merged="$merged $v"
        placed=yes
      fi
      merged="$merged $w"
    done
    [ -n "$placed" ] || merged="$merged $v"
    sorted=$merged
  done
  printf '%s\n' $sorted | awk '!seen[$0]++'
}

# checked_sha256 DIR DSC FILE: the sha256 of DIR/FILE, which must be the one DIR/DSC lists.
checked_sha256() {
  expected=$(awk -v name="$3" '
    /^Checksums-Sha256:/ { in_list = 1; next }
    in_list && /^[ \t]/ { if ($3 == name) print $1; next }
    { in_list = 0 }' "$1/$2")
  printf '%s\n' "$expected" | grep -Eqx '[0-9a-f]{64}' || die "$2 lists no sha256 for $3"
  actual=$(sha256sum "$1/$3" | cut -d ' ' -f 1)
  [ "$actual" = "$expected" ] ||
    die "sha256 mismatch: $1/$3 is $actual but $2 lists $expected; not building from it (delete it to fetch it again)"
  printf '%s\n' "$actual"
}

# fetch_package PACKAGE DIR [debian]: PACKAGE's .dsc and upstream tarball (and with "debian"
# its Debian tarball, whose patches are applied) in DIR, fetched if need be and each checked
# against the sha256 its .dsc lists. Sets version, dsc, orig, orig_sha256, debian_tar and
# debian_sha256 (the last two empty without "debian"). The versions the deb-src lists hold are
# tried newest first: an archive may list a version whose files it does not serve (a security
# update, say); building from an older one is said loudly.
fetch_package() {
  package=$1
  dir=$2
  want_debian=${3:-}
  update_private_lists
  mkdir -p "$dir"
  # apt downloads as its own unprivileged user where it can write the directory.
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$dir"; fi
  versions=$(newest_first $(private_apt_cache showsrc "$package" 2>/dev/null |
    awk '/^Version:/ { print $2 }'))
  [ -n "$versions" ] || die "no deb-src index lists $package"
  newest=$(printf '%s\n' "$versions" | head -n 1)
  log=$apt_dir/source-$package.log
  : >"$log"
  found=''
  for version in $versions; do
    uris=$(private_apt source --print-uris "$package=$version" 2>/dev/null) || continue
    dsc=$(printf '%s\n' "$uris" | awk '$2 ~ /\.dsc$/ { print $2; exit }')
    orig=$(printf '%s\n' "$uris" | awk '$2 ~ /\.orig\.tar\.[a-z0-9]+$/ { print $2; exit }')
    debian_tar=''
    if [ -n "$want_debian" ]; then
      debian_tar=$(printf '%s\n' "$uris" | awk '$2 ~ /\.debian\.tar\.[a-z0-9]+$/ { print $2; exit }')
      plain_name "$debian_tar"
    fi
    plain_name "$dsc"
    plain_name "$orig"
    # Each file is checked against the signed index as it arrives. Without "debian", the
    # Debian part of the package is not needed, and fetching it may fail (an archive can lack
    # it): what counts is that the .dsc and the upstream tarball are there.
    if [ ! -f "$dir/$dsc" ] || [ ! -f "$dir/$orig" ] ||
      { [ -n "$debian_tar" ] && [ ! -f "$dir/$debian_tar" ]; }; then
      say "fetching $package $version"
      if ! (cd "$dir" && private_apt source --download-only "$package=$version") >>"$log" 2>&1
      then
        missing=$(printf '%s\n' "$uris" | awk '$1 ~ /^'\''/ { print $2 }' | while read -r name; do
          [ -f "$dir/$name" ] || printf ' %s' "$name"
        done)
        say "apt-get source did not get every file of $package $version (see $log):$missing"
      fi
    fi
    if [ -f "$dir/$dsc" ] && [ -f "$dir/$orig" ] &&
      { [ -z "$debian_tar" ] || [ -f "$dir/$debian_tar" ]; }; then
      found=yes
      break
    fi
  done
  [ -n "$found" ] || die "no version of $package could be fetched whole (see $log)"
  [ "$version" = "$newest" ] ||
    say "WARNING: $package $newest, the newest version the lists hold, could not be fetched; building $version, which lacks its changes"
  orig_sha256=$(checked_sha256 "$dir" "$dsc" "$orig")
  say "$orig: sha256 $orig_sha256, as listed in $dsc"
  debian_sha256=''
  if [ -n "$debian_tar" ]; then
    debian_sha256=$(checked_sha256 "$dir" "$dsc" "$debian_tar")
    say "$debian_tar: sha256 $debian_sha256, as listed in $dsc"
  fi
}

# unpack_package DIR FROM: the upstream tarball ($orig, in FROM) unpacked into DIR, and the
# patches of the Debian tarball ($debian_tar, in FROM) applied in the order of its series.
unpack_package() {
  mkdir -p "$1"
  tar -xf "$2/$orig" -C "$1" --strip-components=1 --no-same-owner
  [ -n "$debian_tar" ] || return 0
  tar -xf "$2/$debian_tar" -C "$1" --no-same-owner
  series=$1/debian/patches/series
  [ -f "$series" ] || return 0
  sed -e 's/#.*//' "$series" | while read -r patch_name options; do
    [ -n "$patch_name" ] || continue
    say "patching $(basename "$1"): $patch_name"
    patch ${options:--p1} -d "$1" --forward --batch --quiet <"$1/debian/patches/$patch_name" ||
      die "the Debian patch $patch_name does not apply"
  done
}

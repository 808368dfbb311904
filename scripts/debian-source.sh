# Sourced by the build scripts: Debian source packages fetched through a private copy of this
# machine's apt sources (deb-src entries made from its deb ones), the upstream tarball checked
# against the sha256 in the package's .dsc. The machine's apt configuration, lists and caches
# are only read. The caller defines say and die, and sets apt_dir (the private lists and
# caches).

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

private_apt_cache() {
  apt-cache \
    -o "Dir::Etc::SourceList=$apt_dir/sources.list" \
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" \
    -o "Dir::State::Lists=$apt_dir/lists" \
    -o "Dir::Cache=$apt_dir/cache" \
    "$@"
}

# Once a run: the private lists.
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

# A file name from the archive's index, used only inside the source directory.
plain_name() {
  case $1 in
    '' | .* | *[!A-Za-z0-9.+~_-]*) die "unexpected file name in the source package: $1" ;;
  esac
}

# The sha256 that the .dsc $1 lists for the file $2, or nothing.
dsc_sha256() {
  awk -v name="$2" '
    /^Checksums-Sha256:/ { in_list = 1; next }
    in_list && /^[ \t]/ { if ($3 == name) print $1; next }
    { in_list = 0 }' "$1"
}

# fetch_source PACKAGE DIR: sets dsc and orig to the file names of PACKAGE's .dsc and upstream
# tarball in DIR, fetched if need be, and orig_sha256 to the tarball's checked sha256. The
# newest version comes first; when the archive lacks its tarball (a security update's pool may
# not hold the unchanged upstream tarball), the older versions the index lists are tried.
fetch_source() {
  package=$1
  source_dir=$2
  update_private_lists
  mkdir -p "$source_dir"
  # apt downloads as its own unprivileged user where it can write the directory.
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$source_dir"; fi
  versions=$(private_apt_cache showsrc "$package" 2>/dev/null |
    awk '/^Package:/ { ours = ($2 == p) } ours && /^Version:/ { print $2 }' p="$package" |
    sort -u -r -V)
  [ -n "$versions" ] || die "no deb-src index has $package"
  dsc=''
  for version in $versions; do
    uris=$(private_apt source --print-uris "$package=$version" 2>/dev/null) || continue
    dsc=$(printf '%s\n' "$uris" | awk '$2 ~ /\.dsc$/ { print $2; exit }')
    orig=$(printf '%s\n' "$uris" | awk '$2 ~ /\.orig\.tar\.[a-z0-9]+$/ { print $2; exit }')
    plain_name "$dsc"
    plain_name "$orig"
    # Each file is checked against the signed index as it arrives. The Debian part of the
    # package is not needed, and fetching it may fail: what counts is that the .dsc and the
    # upstream tarball are there.
    if [ ! -f "$source_dir/$dsc" ] || [ ! -f "$source_dir/$orig" ]; then
      say "fetching $dsc and $orig"
      (cd "$source_dir" && private_apt source --download-only "$package=$version") \
        >"$apt_dir/source-$package.log" 2>&1 || true
    fi
    [ -f "$source_dir/$dsc" ] && [ -f "$source_dir/$orig" ] && break
    say "the archive did not give $dsc and $orig (see $apt_dir/source-$package.log); trying an older version"
    rm -f "$source_dir/$dsc"
    dsc=''
  done
  [ -n "$dsc" ] || die "no version of $package's source could be fetched"

  expected=$(dsc_sha256 "$source_dir/$dsc" "$orig")
  printf '%s\n' "$expected" | grep -Eqx '[0-9a-f]{64}' ||
    die "$dsc lists no sha256 for $orig"
  orig_sha256=$(sha256sum "$source_dir/$orig" | cut -d ' ' -f 1)
  [ "$orig_sha256" = "$expected" ] ||
    die "sha256 mismatch: $source_dir/$orig is $orig_sha256 but $dsc lists $expected; not building from it (delete it to fetch it again)"
  say "$orig: sha256 $orig_sha256, as listed in $dsc"
}

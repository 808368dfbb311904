#!/bin/sh
# The web page, on Debian 12 (as root, or with sudo for the installs):
#   1. installs what is missing: emscripten, and node (Debian's nodejs where there is no node);
#      with --test also chromium and npm;
#   2. fetches zlib's and libspng's source packages through a private copy of this machine's
#      apt sources (scripts/debian-source.sh), checks each tarball against the sha256 in its
#      .dsc, applies the Debian patches (as the Windows build does), and builds both for
#      WebAssembly, static, into build-web/libs, kept in the
#      cache ${XDG_CACHE_HOME:-~/.cache}/dedevuz/web-libs-<recipe>/ (later runs, in this clone
#      or a fresh one, find them there and fetch nothing; <recipe> is the start of the sha256
#      of this script's recipe number, its way of building them and the compiler's version);
#   3. builds the converter's module (dedevuz.js and dedevuz.wasm: the formats and the
#      conversion of the command line, with web/'s C interface, through CMake with emscripten's
#      toolchain, in build-web/module/cmake) and the site around it into build-web/site/: the
#      page (web/), the module, the palette act1.dat and the licences. Two builds of one tree
#      give the same bytes;
#   4. with --test: the module under node against the command line (tests/web/module_test.mjs)
#      and the page in headless Chromium (tests/web/page_test.mjs, puppeteer-core from npm
#      as tests/web/package-lock.json locks it, driving Debian's /usr/bin/chromium);
# and prints how to serve the site.
#
#   sh scripts/build-web.sh [--test]
#
# DEDEVUZ_WEB_BUILD names another build directory (default: build-web at the top of the tree),
# DEDEVUZ_CACHE another cache directory; DEDEVUZ_PROGRAM the command-line program the tests
# compare with (default: build/dedevuz, or one built in the build directory when that is
# missing). Nothing outside these is written but the package installs.
set -eu

top=$(CDPATH='' cd -- "$(dirname -- "$0")/.." && pwd)
build=${DEDEVUZ_WEB_BUILD:-$top/build-web}
mkdir -p "$build"
build=$(CDPATH='' cd -- "$build" && pwd)
cache=${DEDEVUZ_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/dedevuz}
apt_dir=$build/apt
sources=$build/sources
libs=$build/libs
site=$build/site
jobs=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)

test=false
for arg in "$@"; do
  case $arg in
    --test) test=true ;;
    *)
      echo "usage: sh scripts/build-web.sh [--test]" >&2
      exit 2
      ;;
  esac
done

# Bump when the way the libraries are built changes, so that libraries built the old way are
# built again.
libs_recipe=2

# The page's own files, copied into the site as they are.
page_files="index.html app.js converter.js style.css"

say() { printf 'build-web: %s\n' "$*"; }
die() {
  printf 'build-web: %s\n' "$*" >&2
  exit 1
}

# Runs "$@" with its output in the log file $1 (shown, the end of it, if the command fails).
logged() {
  log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    die "failed: $* (whole output in $log)"
  fi
}

now() { date +%s; }

# --- 1. packages ---------------------------------------------------------------------------

install_packages() {
  set --
  for p in emscripten bzip2 xz-utils patch make cmake; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || set -- "$@" "$p"
  done
  # A node from elsewhere (one that is not Debian's package) does as well as Debian's.
  command -v node >/dev/null 2>&1 || set -- "$@" nodejs
  if $test; then
    dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q 'ok installed' ||
      set -- "$@" chromium
    command -v npm >/dev/null 2>&1 || set -- "$@" npm
    # The tests compare with the command-line program, built here when it is missing.
    [ -n "${DEDEVUZ_PROGRAM:-}" ] || [ -x "$top/build/dedevuz" ] ||
      sh "$top/scripts/install-deps.sh"
  fi
  [ "$#" -gt 0 ] || return 0
  sudo=''
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  say "installing: $*"
  # A mirror that stops answering fails the download after a minute (three tries) rather than
  # holding the run.
  $sudo apt-get update -q -o Acquire::http::Timeout=60 -o Acquire::Retries=3
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends \
    -o Acquire::http::Timeout=60 -o Acquire::Retries=3 "$@"
}

# Debian's emscripten comes with its libraries prebuilt in a frozen cache under
# /usr/share/emscripten. Its tools run JavaScript that needs Debian's node modules (acorn),
# which a node from elsewhere does not look for. And the cache has a lock file that every
# compiler run opens for writing: where it cannot (not root), the compiler gets a cache of
# its own, links to the prebuilt files with a lock file of its own beside them.
emscripten_environment() {
  NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  export NODE_PATH
  system_cache=/usr/share/emscripten/cache
  if [ ! -w "$system_cache/cache.lock" ] && [ -d "$system_cache" ]; then
    EM_CACHE=$build/emscripten-cache
    if [ ! -f "$EM_CACHE/.linked" ]; then
      rm -rf "$EM_CACHE"
      cp -as "$system_cache" "$EM_CACHE"
      rm -f "$EM_CACHE/cache.lock"
      : >"$EM_CACHE/cache.lock"
      : >"$EM_CACHE/.linked"
    fi
    export EM_CACHE
  fi
  emcc_version=$(emcc --version 2>/dev/null | sed -n 1p) || true
  [ -n "$emcc_version" ] || die "emcc does not run (try: NODE_PATH=$NODE_PATH emcc --version)"
}

# --- 2. zlib and libspng -------------------------------------------------------------------

. "$top/scripts/debian-source.sh"

recipe_id() {
  {
    printf 'recipe %s\n' "$libs_recipe"
    printf '%s\n' "$emcc_version"
    sed -n '/^build_libs()/,/^}/p' "$0"
  } | sha256sum | cut -d ' ' -f 1
}

libs_are_built() {
  at=${1:-$libs}
  [ -f "$at/.built-from" ] && [ -f "$at/lib/libz.a" ] && [ -f "$at/lib/libspng.a" ] &&
    [ -f "$at/include/spng.h" ] && [ "$(sed -n 1p "$at/.built-from")" = "recipe $(recipe_id)" ]
}

cached_libs() { printf '%s/web-libs-%s\n' "$cache" "$(recipe_id | cut -c 1-16)"; }

store_in_cache() {
  target=$(cached_libs)
  libs_are_built "$target" && return 0
  mkdir -p "$cache" || return 0
  partial=$(mktemp -d "$cache/.web-libs-partial.XXXXXX") || return 0
  if cp -a "$libs/." "$partial/" && rm -rf "$target" && mv "$partial" "$target"; then
    say "zlib and libspng kept in the cache $target"
  else
    rm -rf "$partial"
    say "could not keep the libraries in the cache $cache; going on"
  fi
}

take_from_cache() {
  from=$(cached_libs)
  libs_are_built "$from" || return 1
  rm -rf "$libs"
  mkdir -p "$libs"
  cp -a "$from/." "$libs/" && libs_are_built
}

# Each library's sources, with the Debian patches, as the Windows build takes them.
fetch_sources() {
  rm -rf "$build/sources-zlib" "$build/sources-spng"
  fetch_package zlib "$sources" debian
  zlib_from="zlib $version orig-sha256 $orig_sha256 debian-sha256 $debian_sha256"
  unpack_package "$build/sources-zlib" "$sources"
  fetch_package libspng "$sources" debian
  spng_from="libspng $version orig-sha256 $orig_sha256 debian-sha256 $debian_sha256"
  unpack_package "$build/sources-spng" "$sources"
}

# Both libraries compiled file by file with emcc, as their own build systems would (zlib's
# library sources; libspng's one file, static, over that zlib), and archived.
build_libs() {
  work=$build/libs-build
  rm -rf "$work" "$libs"
  mkdir -p "$work/zlib" "$work/spng" "$libs/lib" "$libs/include"
  cp -a "$build/sources-zlib/." "$work/zlib/"
  cp -a "$build/sources-spng/." "$work/spng/"
  flags="-O2 -ffile-prefix-map=$work=."
  set --
  for f in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
    logged "$work/zlib-$f.log" emcc $flags -c "$work/zlib/$f.c" -o "$work/zlib/$f.o"
    set -- "$@" "$work/zlib/$f.o"
  done
  logged "$work/zlib-ar.log" emar rcs "$libs/lib/libz.a" "$@"
  cp "$work/zlib/zlib.h" "$work/zlib/zconf.h" "$libs/include/"
  logged "$work/spng.log" emcc $flags -DSPNG_STATIC -I"$libs/include" \
    -c "$work/spng/spng/spng.c" -o "$work/spng/spng.o"
  logged "$work/spng-ar.log" emar rcs "$libs/lib/libspng.a" "$work/spng/spng.o"
  cp "$work/spng/spng/spng.h" "$libs/include/"
  # Their licences, which the site carries beside the code compiled from them.
  sed -n '/Copyright (C)/,/madler@alumni.caltech.edu/p' "$work/zlib/zlib.h" >"$libs/zlib-LICENSE"
  cp "$work/spng/LICENSE" "$libs/libspng-LICENSE"
  printf 'recipe %s\n%s\n%s\n' "$(recipe_id)" "$zlib_from" "$spng_from" >"$libs/.built-from"
  rm -rf "$work" "$build/sources-zlib" "$build/sources-spng"
}

# --- 3. the module and the site ------------------------------------------------------------

# build_module [DIR]: the module in DIR (default: $build/module), configured and built there by
# CMake (the sources and the exports are CMakeLists.txt's and web/CMakeLists.txt's).
build_module() {
  work=${1:-$build/module}
  rm -rf "$work"
  mkdir -p "$work"
  logged "$work/configure.log" emcmake cmake -S "$top" -B "$work/cmake" \
    -DCMAKE_BUILD_TYPE=Release -DDEDEVUZ_WERROR=ON -DDEDEVUZ_PNG_PREFIX="$libs"
  logged "$work/build.log" cmake --build "$work/cmake" --parallel "$jobs"
  for f in dedevuz.js dedevuz.wasm; do
    [ -f "$work/cmake/web/$f" ] || die "the build wrote no $f"
    cp "$work/cmake/web/$f" "$work/$f"
  done
}

build_site() {
  rm -rf "$site.partial"
  mkdir -p "$site.partial"
  for f in $page_files; do cp "$top/web/$f" "$site.partial/$f"; done
  cp "$build/module/dedevuz.js" "$build/module/dedevuz.wasm" "$site.partial/"
  chmod 644 "$site.partial/dedevuz.wasm"  # the linker marks it executable, as a program
  cp "$top/data/act1.dat" "$site.partial/act1.dat"
  # What the site holds, and each licence: the project's own (its MIT part: the site holds no
  # sample file), the two libraries the PNG code calls (their versions as built), and the
  # runtime emscripten compiles in.
  zlib_version=$(sed -n 's/^zlib_\([^ ]*\)\.orig\.tar.*/\1/p' "$libs/.built-from")
  spng_version=$(sed -n 's/^libspng_\([^ ]*\)\.orig\.tar.*/\1/p' "$libs/.built-from")
  emscripten_root=$(em-config EMSCRIPTEN_ROOT)
  {
    printf 'The page (index.html, app.js, converter.js, style.css), its palette act1.dat, and\n'
    printf 'the converter compiled into dedevuz.wasm:\n\n'
    sed '/^-----/,$d' "$top/LICENSE"
    printf '\n\nzlib %s (Debian'"'"'s source package), compiled into dedevuz.wasm for PNG\n' \
      "$zlib_version"
    printf 'sheets:\n\n'
    cat "$libs/zlib-LICENSE"
    printf '\n\nlibspng %s (Debian'"'"'s source package), compiled into dedevuz.wasm for PNG\n' \
      "$spng_version"
    printf 'sheets:\n\n'
    cat "$libs/libspng-LICENSE"
    printf '\n\nThe runtime that emscripten %s compiles in: its JavaScript glue (dedevuz.js)\n' \
      "$(tr -d '"' <"$emscripten_root/emscripten-version.txt")"
    printf 'and system libraries, Copyright (c) 2010-2022 The Emscripten Authors, under the MIT\n'
    printf 'license (the terms above, under that copyright line); musl, its C library:\n\n'
    sed '/^Authors\/contributors include:/,$d' "$emscripten_root/system/lib/libc/musl/COPYRIGHT"
    printf '\nlibc++ and libc++abi, its C++ library, and compiler-rt are under the Apache License\n'
    printf 'v2.0 with LLVM Exceptions, which asks no notice of their compiled forms; dlmalloc,\n'
    printf 'its memory allocator, is in the public domain.\n'
  } >"$site.partial/LICENSES.txt"
  rm -rf "$site"
  mv "$site.partial" "$site"
  say "site in $site: $(cd "$site" && wc -c dedevuz.js dedevuz.wasm | awk '$2 != "total" { printf "%s %s bytes; ", $2, $1 }')"
}

# --- 4. the tests --------------------------------------------------------------------------

native_program() {
  if [ -n "${DEDEVUZ_PROGRAM:-}" ]; then
    printf '%s\n' "$DEDEVUZ_PROGRAM"
  elif [ -x "$top/build/dedevuz" ]; then
    printf '%s\n' "$top/build/dedevuz"
  else
    logged "$build/native-configure.log" cmake -S "$top" -B "$build/native" \
      -DCMAKE_BUILD_TYPE=Release -DDEDEVUZ_TESTS=OFF
    logged "$build/native-build.log" cmake --build "$build/native" --parallel "$jobs"
    printf '%s\n' "$build/native/dedevuz"
  fi
}

run_tests() {
  program=$(native_program)
  [ -x "$program" ] || die "no command-line program at $program"
  tests=$top/tests/web
  # puppeteer-core only (it downloads no browser), at the version the lock file holds; its
  # node_modules in the build directory, so that the tree stays clean.
  modules=$build/node
  if ! cmp -s "$tests/package-lock.json" "$modules/package-lock.json"; then
    rm -rf "$modules"
    mkdir -p "$modules"
    cp "$tests/package.json" "$tests/package-lock.json" "$modules/"
    say "installing puppeteer-core from the npm registry (log in $build/npm.log)"
    # Bounded: a registry that stops answering ends the install within 10 minutes.
    logged "$build/npm.log" timeout 600 sh -c 'cd "$1" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts --fetch-timeout=60000 --fetch-retries=2' sh "$modules"
  fi
  # A second build of the module, to the same bytes.
  build_module "$build/module-again"
  for f in dedevuz.js dedevuz.wasm; do
    cmp -s "$build/module/$f" "$build/module-again/$f" || die "a second build gave another $f"
  done
  rm -rf "$build/module-again"
  say "a second build of the module gave the same bytes"
  started=$(now)
  node "$tests/module_test.mjs" "$site" "$program" "$top"
  say "module test done in $(($(now) - started)) s"
  started=$(now)
  DEDEVUZ_WEB_NODE_MODULES=$modules/node_modules \
    node "$tests/page_test.mjs" "$site" "$program" "$top" "$build/page-test"
  say "page test done in $(($(now) - started)) s"
}

# --- main ----------------------------------------------------------------------------------

started_all=$(now)
install_packages
emscripten_environment
say "compiler: $emcc_version"
if libs_are_built; then
  say "zlib and libspng already built in $libs ($(sed -n '2p;3p' "$libs/.built-from" | tr '\n' ' '))"
elif take_from_cache; then
  say "zlib and libspng taken from the cache $(cached_libs)"
else
  fetch_sources
  started=$(now)
  build_libs
  say "zlib and libspng built in $(($(now) - started)) s"
fi
store_in_cache
build_module
build_site
$test && run_tests
say "done in $(($(now) - started_all)) s"
printf 'To use the page, serve the site on this machine and open it in a browser:\n'
printf '  python3 -m http.server --bind 127.0.0.1 --directory %s 8000\n' "$site"
printf '  then open http://127.0.0.1:8000/\n'

#!/bin/sh
# The Windows cross-build, on Debian 12 (as root, or with sudo for the installs):
#   1. installs what is missing: the MinGW-w64 compilers, Wine, CMake;
#   2. fetches Allegro 4.4's source package through a private copy of this machine's apt
#      sources (deb-src entries made from its deb ones) and checks the upstream tarball
#      against the sha256 in the package's .dsc;
#   3. builds Allegro's core library for x86_64-w64-mingw32, static, into
#      build-windows/allegro-prefix, and keeps a copy in the cache
#      ${XDG_CACHE_HOME:-~/.cache}/dedevuz/allegro-<recipe>/ (once: later runs, in this
#      clone or a fresh one, find it there and skip 2 and 3; <recipe> is the start of the
#      sha256 of what the library is built from besides the tarball: this script's recipe
#      number, the toolchain file, the patches and the compiler's version); then the same for
#      zlib and libspng, from Debian's zlib and libspng source packages with their Debian
#      patches (every tarball checked against its .dsc), into build-windows/png-prefix and
#      the cache's png-<recipe>/;
#   4. proves the toolchain: a small program linked against it runs under Wine, headless,
#      writes a PCX file, and imports nothing but Windows' own DLLs;
#   5. builds dedevuz.exe (build-windows/dedevuz/), converts the sample font both ways with
#      it under Wine, through a PCX sheet and through a PNG one, and packs
#      build-windows/dedevuz-VERSION-win64.zip with CPack, whose path it prints last.
#
#   sh scripts/build-windows.sh
#
# DEDEVUZ_WINDOWS_BUILD names another build directory (default: build-windows at the top of
# the tree); DEDEVUZ_CACHE another cache directory. Nothing outside the two is written but the
# package installs and Wine's server socket under /tmp: the machine's apt configuration, lists and caches are only read (the private
# apt-get update still runs the update hooks the machine's apt configuration sets).
set -eu

top=$(CDPATH='' cd -- "$(dirname -- "$0")/.." && pwd)
build=${DEDEVUZ_WINDOWS_BUILD:-$top/build-windows}
mkdir -p "$build"
build=$(CDPATH='' cd -- "$build" && pwd)

triple=x86_64-w64-mingw32
toolchain=$top/cmake/mingw-w64-x86_64.cmake
prefix=$build/allegro-prefix
stamp=$prefix/.built-from
cache=${DEDEVUZ_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/dedevuz}
apt_dir=$build/apt
source_dir=$build/allegro-source
patches_dir=$top/packaging/windows
jobs=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)

# Bump when the way the library is configured or built changes, so that a prefix built the
# old way is built again.
allegro_recipe=1
# What a static link of Allegro's core needs after liballeg.a, in this order: the Windows
# libraries of its own CMakeLists, then libssp, the runtime of the stack protector and the
# _FORTIFY_SOURCE checks it is built with (needed even by a program built without them).
# cmake/WindowsAllegro.cmake has the same list.
allegro_system_libs="kernel32 user32 gdi32 comdlg32 ole32 dinput ddraw dxguid winmm dsound ssp"

say() { printf 'build-windows: %s\n' "$*"; }
die() {
  printf 'build-windows: %s\n' "$*" >&2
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
  for p in g++-mingw-w64-x86-64-win32 wine64 cmake make pkg-config dpkg-dev patch; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || set -- "$@" "$p"
  done
  [ "$#" -gt 0 ] || return 0
  sudo=''
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  say "installing: $*"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "$@"
}

# --- 2. the library's source ---------------------------------------------------------------

. "$top/scripts/debian-source.sh"

# Allegro's .dsc and upstream tarball in $source_dir (dsc, orig, orig_sha256).
fetch_source() { fetch_package allegro4.4 "$source_dir"; }

# The copy of PREFIX in the cache directory TARGET, made once: under a temporary name first,
# so that an interrupted copy is never taken for one. NAME says what it holds.
copy_to_cache() {
  mkdir -p "$cache" || return 0
  partial=$(mktemp -d "$cache/.$3-partial.XXXXXX") || return 0
  if cp -a "$1/." "$partial/" && rm -rf "$2" && mv "$partial" "$2"; then
    say "$3 kept in the cache $2"
  else
    rm -rf "$partial"
    say "could not keep $3 in the cache $cache; going on"
  fi
}

# --- 3. the library ------------------------------------------------------------------------

# What the prefix is built from besides the tarball: this recipe, the toolchain file and the
# patches.
recipe_id() {
  {
    printf 'recipe %s\n' "$allegro_recipe"
    cat "$toolchain" "$patches_dir"/allegro-*.patch
    "$triple-gcc" -dumpfullversion 2>/dev/null || true
  } | sha256sum | cut -d ' ' -f 1
}

# library_is_built [PREFIX]: the prefix (default $prefix) holds a library of this recipe.
library_is_built() {
  at=${1:-$prefix}
  [ -f "$at/.built-from" ] && [ -f "$at/lib/liballeg.a" ] && [ -f "$at/include/allegro.h" ] &&
    [ "$(sed -n 2p "$at/.built-from")" = "recipe $(recipe_id)" ]
}

cached_prefix() { printf '%s/allegro-%s\n' "$cache" "$(recipe_id | cut -c 1-16)"; }

# The cache outlives the clone (CI clones afresh every run): the library is copied there once
# built.
store_in_cache() {
  library_is_built "$(cached_prefix)" || copy_to_cache "$prefix" "$(cached_prefix)" Allegro
}

take_from_cache() {
  source=$(cached_prefix)
  library_is_built "$source" || return 1
  rm -rf "$prefix"
  mkdir -p "$prefix"
  cp -a "$source/." "$prefix/" || return 1
  library_is_built
}

build_library() {
  work=$build/allegro-build
  rm -rf "$work" "$prefix"
  mkdir -p "$work/src"
  tar -xf "$source_dir/$orig" -C "$work/src" --strip-components=1 --no-same-owner
  for p in "$patches_dir"/allegro-*.patch; do
    [ -f "$p" ] || continue
    say "patching: $(basename "$p")"
    patch -p1 -d "$work/src" --forward --batch --quiet <"$p"
  done
  # Core only, static; no examples, tools, tests, docs or addons. Built with the same
  # hardening flags as the program that links it.
  say "configuring Allegro for $triple"
  logged "$work/configure.log" cmake -S "$work/src" -B "$work/build" -G 'Unix Makefiles' \
    -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS='-fstack-protector-strong -D_FORTIFY_SOURCE=2' \
    -DCMAKE_CXX_FLAGS='-fstack-protector-strong -D_FORTIFY_SOURCE=2' \
    -DSHARED=OFF \
    -DWANT_EXAMPLES=OFF -DWANT_TOOLS=OFF -DWANT_TESTS=OFF -DWANT_DOCS=OFF \
    -DWANT_ALLEGROGL=OFF -DWANT_LOADPNG=OFF -DWANT_LOGG=OFF -DWANT_JPGALLEG=OFF
  say "building Allegro ($jobs jobs; log in $work/build.log)"
  logged "$work/build.log" cmake --build "$work/build" --parallel "$jobs"
  logged "$work/install.log" cmake --install "$work/build"
  [ -f "$prefix/lib/liballeg.a" ] || die "the install left no $prefix/lib/liballeg.a"

  printf 'orig-sha256 %s\nrecipe %s\n' "$orig_sha256" "$(recipe_id)" >"$stamp"
  rm -rf "$work/src" "$work/build"
}

# --- 3b. zlib and libspng -------------------------------------------------------------------

# The libraries PNG sheets are read and written with, built like Allegro: from Debian's source
# packages (with the Debian patches, which carry Debian's fixes), static, for $triple, into
# $png_prefix (lib/libz.a, lib/libspng.a, their headers), kept in the cache as
# png-<recipe>/. cmake/PrefixPng.cmake makes targets of them.
png_prefix=$build/png-prefix
png_source_dir=$build/png-source
# Bump when the way the libraries are configured or built changes.
png_recipe=1

png_recipe_id() {
  {
    printf 'png recipe %s\n' "$png_recipe"
    cat "$toolchain"
    "$triple-gcc" -dumpfullversion 2>/dev/null || true
  } | sha256sum | cut -d ' ' -f 1
}

# png_libraries_are_built [PREFIX]: the prefix (default $png_prefix) holds both libraries of
# this recipe.
png_libraries_are_built() {
  at=${1:-$png_prefix}
  for f in lib/libz.a lib/libspng.a include/zlib.h include/zconf.h include/spng.h; do
    [ -f "$at/$f" ] || return 1
  done
  [ -f "$at/.built-from" ] && [ "$(tail -n 1 "$at/.built-from")" = "recipe $(png_recipe_id)" ]
}

cached_png_prefix() { printf '%s/png-%s\n' "$cache" "$(png_recipe_id | cut -c 1-16)"; }

take_png_libraries_from_cache() {
  source=$(cached_png_prefix)
  png_libraries_are_built "$source" || return 1
  rm -rf "$png_prefix"
  mkdir -p "$png_prefix"
  cp -a "$source/." "$png_prefix/" || return 1
  png_libraries_are_built
}

png_c_flags='-fstack-protector-strong -D_FORTIFY_SOURCE=2'

build_png_libraries() {
  work=$build/png-build
  rm -rf "$work" "$png_prefix"
  mkdir -p "$work" "$png_prefix/lib" "$png_prefix/include"
  built_from=''

  fetch_package zlib "$png_source_dir" debian
  built_from="zlib $version orig-sha256 $orig_sha256 debian-sha256 $debian_sha256"
  unpack_package "$work/zlib" "$png_source_dir"
  # The static library only (zlibstatic); zconf.h is made in the build tree.
  say "building zlib $version for $triple"
  logged "$work/zlib-configure.log" cmake -S "$work/zlib" -B "$work/zlib-build" \
    -G 'Unix Makefiles' -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$png_c_flags"
  logged "$work/zlib-build.log" cmake --build "$work/zlib-build" --target zlibstatic \
    --parallel "$jobs"
  cp "$work/zlib-build/libzlibstatic.a" "$png_prefix/lib/libz.a"
  cp "$work/zlib/zlib.h" "$work/zlib-build/zconf.h" "$png_prefix/include/"

  fetch_package libspng "$png_source_dir" debian
  built_from="$built_from
libspng $version orig-sha256 $orig_sha256 debian-sha256 $debian_sha256"
  unpack_package "$work/libspng" "$png_source_dir"
  # As Debian builds it: no architecture-specific code (ENABLE_OPT off, which also keeps the
  # decoding the same on every system). The static library only (spng_static, compiled with
  # SPNG_STATIC, which its users must define too).
  say "building libspng $version for $triple"
  logged "$work/libspng-configure.log" cmake -S "$work/libspng" -B "$work/libspng-build" \
    -G 'Unix Makefiles' -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$png_c_flags" \
    -DENABLE_OPT=OFF -DBUILD_EXAMPLES=OFF \
    -DZLIB_INCLUDE_DIR="$png_prefix/include" -DZLIB_LIBRARY="$png_prefix/lib/libz.a"
  logged "$work/libspng-build.log" cmake --build "$work/libspng-build" --target spng_static \
    --parallel "$jobs"
  cp "$work/libspng-build/libspng_static.a" "$png_prefix/lib/libspng.a"
  cp "$work/libspng/spng/spng.h" "$png_prefix/include/"

  printf '%s\nrecipe %s\n' "$built_from" "$(png_recipe_id)" >"$png_prefix/.built-from"
  rm -rf "$work"
}

# For pkg-config (the toolchain file points PKG_CONFIG_LIBDIR here), so that a project asking
# for "allegro" gets this build with what a static link of it needs; -static as in
# cmake/WindowsAllegro.cmake. Written on every run, so that it always says what this script
# says.
write_pkgconfig() {
  mkdir -p "$prefix/lib/pkgconfig"
  libs=''
  for l in $allegro_system_libs; do libs="$libs -l$l"; done
  cat >"$prefix/lib/pkgconfig/allegro.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: allegro
Description: Allegro game programming library, core, static, for $triple
Version: 4.4.3
Libs: -static -L\${libdir} -lalleg$libs
Cflags: -I\${includedir} -DALLEGRO_STATICLINK -DALLEGRO_NO_MAGIC_MAIN
EOF
}

# --- 4. the toolchain check ----------------------------------------------------------------

. "$top/scripts/wine-setup.sh"

# Runs "$@" (a command that starts Windows programs with "$wine") in wine_environment. The
# prefix is made on first use; the server that writes a new prefix's registry out starts
# with no persistence delay, so that -w returns as soon as wineboot is done rather than 3 s
# later. For the programs, one server is kept up (Wine's own services start once, not for
# each program), and ended with the session, however that ends: nothing is left running. A
# server of this prefix still up from an interrupted run (it would make -p fail) is ended
# first.
wine_session() (
  wine_environment
  trap '"$wineserver" -k 2>/dev/null; "$wineserver" -w' EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 141' PIPE
  trap 'exit 143' TERM
  "$wineserver" -k 2>/dev/null && "$wineserver" -w
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    say "making the Wine prefix $WINEPREFIX"
    started=$(now)
    mkdir -p "$WINEPREFIX"
    "$wineserver" -p0
    "$wine" wineboot --init >"$build/wineboot.log" 2>&1 || {
      cat "$build/wineboot.log" >&2
      die "wineboot --init failed"
    }
    "$wineserver" -w
    say "made it in $(($(now) - started)) s"
  fi
  "$wineserver" -p
  "$@"
)

# The program imports only Windows' own DLLs and the C runtime every Windows has: anything
# else (the MinGW runtime's libgcc_s_seh-1.dll, libstdc++-6.dll, libwinpthread-1.dll or
# libssp-0.dll) would be a DLL to ship beside it. And it is marked for address space layout
# randomisation and a non-executable stack and heap (the PE linker's defaults; it has no
# -z relro or -z now).
check_pe() {
  headers=$("$triple-objdump" -p "$1")
  for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    printf '%s\n' "$headers" | grep -qw "$flag" || die "$1 is not marked $flag"
  done
  imports=$(printf '%s\n' "$headers" | awk '/DLL Name:/ { print $3 }')
  [ -n "$imports" ] || die "$1: no DLL imports found by objdump"
  while read -r dll; do
    case $(printf '%s' "$dll" | tr '[:upper:]' '[:lower:]') in
      kernel32.dll | user32.dll | gdi32.dll | comdlg32.dll | ole32.dll | oleaut32.dll | \
        advapi32.dll | shell32.dll | winmm.dll | ddraw.dll | dinput.dll | dinput8.dll | \
        dsound.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll) ;;
      *) die "$1 imports $dll, which is not part of Windows" ;;
    esac
  done <<EOF
$imports
EOF
  say "$(basename "$1") imports only Windows' DLLs: $(printf '%s' "$imports" | tr '\n' ' ')"
}

# The PCX header and the 256-colour palette's marker, as save_pcx writes them for a 64x16
# 8-bit bitmap. A file written in text mode would begin 0d 0a (the header's first byte is a
# line feed), and be longer.
check_pcx() {
  head=$(od -A n -t x1 -N 12 "$1" | tr -d ' \n')
  [ "$head" = '0a050108000000003f000f00' ] || die "$1: not the expected PCX header ($head)"
  size=$(wc -c <"$1")
  marker=$(od -A n -t x1 -j "$((size - 769))" -N 1 "$1" | tr -d ' \n')
  [ "$marker" = 0c ] || die "$1: no 256-colour palette marker 769 bytes before its end"
}

prove_toolchain() {
  check=$build/toolchain-check
  rm -rf "$check"
  mkdir -p "$check"
  cat >"$check/check.cpp" <<'EOF'
// Toolchain check: Allegro's core, linked statically, writes a PCX file under Wine.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

BITMAP* bitmap_above_4gib(int width, int height);  // in high_memory.cpp

static int fail(int status, const char* what) {
  std::fprintf(stderr, "toolchain check: %s\n", what);
  return status;
}

int main(int argc, char** argv) {
  if (argc != 2) return fail(2, "usage: check OUTPUT.pcx");
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return fail(3, "install_allegro failed");
  set_color_depth(8);

  // The same drawing on a bitmap of the usual kind and on one whose pixels lie above 4 GiB:
  // drawing code that keeps an address in a long (32 bits wide on Windows) writes somewhere
  // else there, and the program dies or the two differ.
  BITMAP* sheet = create_bitmap(64, 16);
  BITMAP* high = bitmap_above_4gib(64, 16);
  if (sheet == nullptr) return fail(4, "create_bitmap failed");
  if (high == nullptr) return fail(5, "no memory bitmap could be placed above 4 GiB");
  for (BITMAP* bmp : {sheet, high}) {
    clear_to_color(bmp, 0);
    textout_ex(bmp, font, "DV", 0, 0, 255, -1);
    floodfill(bmp, 40, 12, 7);
  }
  int text = 0, filled = 0, differ = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int c = getpixel(sheet, x, y);
      text += c == 255;
      filled += c == 7;
      differ += c != getpixel(high, x, y);
    }
  }
  if (text == 0 || filled < 64 * 8) return fail(6, "textout_ex or floodfill drew nothing");
  if (differ != 0) return fail(7, "the drawing differs on the bitmap above 4 GiB");

  PALETTE palette;
  for (int i = 0; i < PAL_SIZE; ++i) palette[i].r = palette[i].g = palette[i].b = i / 4;
  if (save_pcx(argv[1], sheet, palette) != 0) return fail(8, "save_pcx failed");
  destroy_bitmap(sheet);
  std::printf("toolchain check: wrote %s, %d text pixels\n", argv[1], text);
  return 0;
}
EOF
  cat >"$check/high_memory.cpp" <<'EOF'
// The Windows side: allegro.h, then winalleg.h, which reads windows.h with its BITMAP renamed
// to WINDOWS_BITMAP (and its RGB macro undone, WINDOWS_RGB in its place), so that both APIs
// can be used in one file. windows.h itself, before or after allegro.h, does not compile
// beside it: two BITMAPs.
#include <allegro.h>
#include <winalleg.h>

#include <cstdint>
#include <type_traits>

static_assert(std::is_same<WINDOWS_BITMAP, tagBITMAP>::value, "Windows' BITMAP, renamed");
static_assert(!std::is_same<BITMAP, tagBITMAP>::value, "BITMAP is Allegro's");
static_assert(WINDOWS_RGB(1, 2, 3) == 0x030201, "Windows' RGB macro, renamed");

// An 8-bit memory bitmap whose rows are in memory reserved above 4 GiB (the bitmap's own
// block stays where it was, for destroy_bitmap), or nullptr.
BITMAP* bitmap_above_4gib(int width, int height) {
  BITMAP* bmp = create_bitmap_ex(8, width, height);
  if (bmp == nullptr) return nullptr;
  const SIZE_T size = static_cast<SIZE_T>(width) * static_cast<SIZE_T>(height);
  for (std::uintptr_t at = std::uintptr_t{1} << 36; at < (std::uintptr_t{1} << 46); at <<= 1) {
    void* rows =
        VirtualAlloc(reinterpret_cast<void*>(at), size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (rows == nullptr) continue;
    for (int y = 0; y < height; ++y) bmp->line[y] = static_cast<unsigned char*>(rows) + y * width;
    return bmp;
  }
  destroy_bitmap(bmp);
  return nullptr;
}
EOF
  cat >"$check/CMakeLists.txt" <<'EOF'
# The same check, built the two ways a CMake project can get Allegro for Windows: the
# target of cmake/WindowsAllegro.cmake, and pkg-config with the allegro.pc of the prefix.
cmake_minimum_required(VERSION 3.16)
project(toolchain_check CXX)
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
# Compiled with the hardening flags but linked without them: the link lists alone must do.
add_compile_options(-O2 -Wall -Wextra -Wshadow -Werror -fstack-protector-strong
                    -D_FORTIFY_SOURCE=2)
include(${DEDEVUZ_SOURCE_DIR}/cmake/WindowsAllegro.cmake)
add_executable(check-target check.cpp high_memory.cpp)
target_link_libraries(check-target PRIVATE Allegro::Allegro)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ALLEGRO REQUIRED IMPORTED_TARGET allegro)
add_executable(check-pkgconfig check.cpp high_memory.cpp)
target_link_libraries(check-pkgconfig PRIVATE PkgConfig::ALLEGRO)
EOF

  # By hand, with the flags a Windows build of the program uses. -static puts the C++ and
  # GCC runtimes and the stack protector's (libssp) into the program instead of DLLs.
  say "compiling the toolchain check: by hand, and through CMake with the toolchain file"
  set --
  for l in $allegro_system_libs; do set -- "$@" "-l$l"; done
  logged "$check/compile.log" "$triple-g++" -std=c++17 -O2 -Wall -Wextra -Wshadow -Werror \
    -fstack-protector-strong -D_FORTIFY_SOURCE=2 -DALLEGRO_STATICLINK -DALLEGRO_NO_MAGIC_MAIN \
    -I"$prefix/include" "$check/check.cpp" "$check/high_memory.cpp" -o "$check/check.exe" \
    -static -L"$prefix/lib" -lalleg "$@" &
  by_hand=$!
  logged "$check/cmake.log" cmake -S "$check" -B "$check/build" -G 'Unix Makefiles' \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DDEDEVUZ_ALLEGRO_PREFIX="$prefix" \
    -DDEDEVUZ_SOURCE_DIR="$top"
  logged "$check/cmake-build.log" cmake --build "$check/build" --parallel "$jobs"
  wait "$by_hand" || die "the toolchain check did not compile by hand"

  find_wine
  started=$(now)
  wine_session run_checks
  say "the three ran under Wine and wrote good PCX files, in $(($(now) - started)) s"
}

run_checks() {
  for exe in "$check/check.exe" "$check/build/check-target.exe" "$check/build/check-pkgconfig.exe"; do
    name=$(basename "$exe" .exe)
    check_pe "$exe"
    out=$(cd "$check" && "$wine" "$exe" "$name.pcx") || {
      printf '%s\n' "$out" | head -n 20 >&2
      die "$name failed under Wine"
    }
    printf '%s\n' "$out"
    [ -f "$check/$name.pcx" ] || die "$name wrote no $name.pcx"
    check_pcx "$check/$name.pcx"
  done
}

# --- 5. the program ------------------------------------------------------------------------

# dedevuz.exe from this CMake project with the toolchain file and the library above, a
# conversion of the sample under Wine, and the zip (cmake/WindowsPackage.cmake).
program_build=$build/dedevuz

build_program() {
  say "building dedevuz.exe (log in $build/program-build.log)"
  logged "$build/program-configure.log" cmake -S "$top" -B "$program_build" -G 'Unix Makefiles' \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DDEDEVUZ_ALLEGRO_PREFIX="$prefix" \
    -DDEDEVUZ_PNG_PREFIX="$png_prefix" \
    -DCMAKE_BUILD_TYPE=Release -DDEDEVUZ_WERROR=ON -DDEDEVUZ_TESTS=OFF
  logged "$build/program-build.log" cmake --build "$program_build" --parallel "$jobs"
  check_pe "$program_build/dedevuz.exe"
  wine_session convert_sample
  rm -f "$program_build"/dedevuz-*-win64.zip
  logged "$build/package.log" sh -c 'cd "$1" && cpack -G ZIP' sh "$program_build"
  set -- "$program_build"/dedevuz-*-win64.zip
  [ -f "$1" ] || die "cpack wrote no zip (see $build/package.log)"
  zip=$build/$(basename "$1")
  mv "$1" "$zip"
  say "packed $(basename "$zip"), sha256 $(sha256sum <"$zip" | cut -d ' ' -f 1)"
}

# The sample font to a sheet and back under Wine: the font must come back byte for byte.
convert_sample() {
  run=$program_build/sample-run
  rm -rf "$run"
  mkdir -p "$run"
  cp "$top/samples/sample.dc6" "$run/sample.dc6"
  (cd "$run" && "$wine" "$program_build/dedevuz.exe" sample.dc6) ||
    die "dedevuz.exe sample.dc6 failed under Wine: $(cat "$run/stdout.txt" "$run/stderr.txt")"
  mv "$run/sample.dc6" "$run/original.dc6"
  (cd "$run" && "$wine" "$program_build/dedevuz.exe" sample.pcx) ||
    die "dedevuz.exe sample.pcx failed under Wine: $(cat "$run/stdout.txt" "$run/stderr.txt")"
  cmp -s "$run/original.dc6" "$run/sample.dc6" ||
    die "the sample font did not come back byte for byte under Wine"
  (cd "$run" && "$wine" "$program_build/dedevuz.exe" --png sample.dc6) ||
    die "dedevuz.exe --png sample.dc6 failed under Wine: $(cat "$run/stdout.txt" "$run/stderr.txt")"
  rm "$run/sample.dc6"
  (cd "$run" && "$wine" "$program_build/dedevuz.exe" sample.png) ||
    die "dedevuz.exe sample.png failed under Wine: $(cat "$run/stdout.txt" "$run/stderr.txt")"
  cmp -s "$run/original.dc6" "$run/sample.dc6" ||
    die "the sample font did not come back byte for byte through a PNG sheet under Wine"
  say "dedevuz.exe turned the sample font into a PCX sheet and a PNG one and back, byte for byte, under Wine"
}

# --- main ----------------------------------------------------------------------------------

started_all=$(now)
install_packages
if library_is_built; then
  say "Allegro already built in $prefix ($(sed -n 1p "$stamp")): not fetched or built again"
elif take_from_cache; then
  say "Allegro taken from the cache $(cached_prefix) ($(sed -n 1p "$stamp")): not fetched or built again"
else
  fetch_source
  started=$(now)
  build_library
  say "Allegro built and installed in $(($(now) - started)) s"
fi
store_in_cache
if png_libraries_are_built; then
  say "zlib and libspng already built in $png_prefix: not fetched or built again"
elif take_png_libraries_from_cache; then
  say "zlib and libspng taken from the cache $(cached_png_prefix): not fetched or built again"
else
  started=$(now)
  build_png_libraries
  say "zlib and libspng built in $(($(now) - started)) s"
fi
sed -n '/^zlib /p; /^libspng /p' "$png_prefix/.built-from" | sed 's/^/build-windows: built from /'
png_libraries_are_built "$(cached_png_prefix)" ||
  copy_to_cache "$png_prefix" "$(cached_png_prefix)" "zlib and libspng"
write_pkgconfig
prove_toolchain
build_program
say "done in $(($(now) - started_all)) s"
printf 'Allegro prefix:  %s\n' "$prefix"
printf 'PNG prefix:      %s\n' "$png_prefix"
printf 'toolchain file:  %s\n' "$toolchain"
printf '%s\n' "$zip"

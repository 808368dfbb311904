# CMake toolchain file: cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers
# (packages g++-mingw-w64-x86-64-win32 and binutils-mingw-w64-x86-64).
#
#   cmake -B build-windows/dedevuz -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DDEDEVUZ_ALLEGRO_PREFIX=$PWD/build-windows/allegro-prefix
#
# DEDEVUZ_ALLEGRO_PREFIX is where scripts/build-windows.sh installs its static Allegro; it may
# also come from the environment variable of the same name. Headers and libraries are looked
# for only there and in the compiler's own tree, never in the build machine's /usr, whose
# Linux Allegro and Linux libraries would otherwise be found first.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(dedevuz_mingw_triple x86_64-w64-mingw32)

# Debian installs each compiler as a -win32 and a -posix variant (the thread model) and the
# plain name only as an alternative pointing at one of them; either variant is fine, since
# everything is linked statically.
find_program(DEDEVUZ_MINGW_CC NAMES ${dedevuz_mingw_triple}-gcc ${dedevuz_mingw_triple}-gcc-win32
             DOC "MinGW-w64 C compiler")
find_program(DEDEVUZ_MINGW_CXX NAMES ${dedevuz_mingw_triple}-g++ ${dedevuz_mingw_triple}-g++-win32
             DOC "MinGW-w64 C++ compiler")
find_program(DEDEVUZ_MINGW_WINDRES NAMES ${dedevuz_mingw_triple}-windres
             DOC "MinGW-w64 resource compiler")
if(NOT DEDEVUZ_MINGW_CC OR NOT DEDEVUZ_MINGW_CXX OR NOT DEDEVUZ_MINGW_WINDRES)
  message(FATAL_ERROR "The MinGW-w64 compilers for ${dedevuz_mingw_triple} are missing: "
                      "apt-get install g++-mingw-w64-x86-64-win32")
endif()
set(CMAKE_C_COMPILER "${DEDEVUZ_MINGW_CC}")
set(CMAKE_CXX_COMPILER "${DEDEVUZ_MINGW_CXX}")
set(CMAKE_RC_COMPILER "${DEDEVUZ_MINGW_WINDRES}")

if(NOT DEDEVUZ_ALLEGRO_PREFIX AND DEFINED ENV{DEDEVUZ_ALLEGRO_PREFIX})
  set(DEDEVUZ_ALLEGRO_PREFIX "$ENV{DEDEVUZ_ALLEGRO_PREFIX}")
endif()
set(DEDEVUZ_ALLEGRO_PREFIX "${DEDEVUZ_ALLEGRO_PREFIX}" CACHE PATH
    "Install prefix of the static Allegro built for Windows (empty while building Allegro itself)")
# The checks CMake compiles in throw-away projects read this file again: hand them the prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DEDEVUZ_ALLEGRO_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${dedevuz_mingw_triple})
if(DEDEVUZ_ALLEGRO_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${DEDEVUZ_ALLEGRO_PREFIX}")
endif()
# Programs run on the build machine; headers and libraries come from the target's trees only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the .pc files made for the target (build-windows.sh writes one for
# Allegro), never the build machine's, which describe Linux libraries.
if(DEDEVUZ_ALLEGRO_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${DEDEVUZ_ALLEGRO_PREFIX}/lib/pkgconfig")
else()
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/${dedevuz_mingw_triple}/lib/pkgconfig")
endif()
set(ENV{PKG_CONFIG_PATH} "")

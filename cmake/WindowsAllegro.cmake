# Allegro in a Windows build: the static core library that scripts/build-windows.sh installs
# under DEDEVUZ_ALLEGRO_PREFIX, as the imported target Allegro::Allegro, to link where a Linux
# build links PkgConfig::ALLEGRO:
#
#   include(cmake/WindowsAllegro.cmake)
#   target_link_libraries(dedevuz_formats PUBLIC Allegro::Allegro)
#
# The target carries
#   - the include directory (a system one, as for every imported target: Allegro's headers
#     do not break -Werror builds);
#   - ALLEGRO_STATICLINK, without which allegro.h declares everything dllimport, and
#     ALLEGRO_NO_MAGIC_MAIN, without which allegro.h renames main and the link asks for the
#     WinMain that END_OF_MAIN() would have made;
#   - liballeg.a and, after it, the Windows libraries it calls into (its own CMakeLists'
#     list) and libssp, the runtime of the stack protector and _FORTIFY_SOURCE checks the
#     library is built with, needed even where the program is built without them;
#   - -static, so that what links it imports no DLL of the MinGW runtime (libstdc++,
#     libgcc_s, libssp, libwinpthread) and runs from its own directory on any Windows.
# Outside a Windows build this file does nothing. The same link is described for pkg-config
# by $DEDEVUZ_ALLEGRO_PREFIX/lib/pkgconfig/allegro.pc, which the toolchain file
# cmake/mingw-w64-x86_64.cmake makes pkg-config read.

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows" OR TARGET Allegro::Allegro)
  return()
endif()

if(NOT DEDEVUZ_ALLEGRO_PREFIX AND DEFINED ENV{DEDEVUZ_ALLEGRO_PREFIX})
  set(DEDEVUZ_ALLEGRO_PREFIX "$ENV{DEDEVUZ_ALLEGRO_PREFIX}")
endif()
set(DEDEVUZ_ALLEGRO_PREFIX "${DEDEVUZ_ALLEGRO_PREFIX}" CACHE PATH
    "Install prefix of the static Allegro built for Windows")
if(NOT DEDEVUZ_ALLEGRO_PREFIX)
  message(FATAL_ERROR "DEDEVUZ_ALLEGRO_PREFIX is not set: sh scripts/build-windows.sh builds "
                      "Allegro for Windows and prints the directory to set it to")
endif()
foreach(dedevuz_allegro_file include/allegro.h include/winalleg.h lib/liballeg.a)
  if(NOT EXISTS "${DEDEVUZ_ALLEGRO_PREFIX}/${dedevuz_allegro_file}")
    message(FATAL_ERROR "${DEDEVUZ_ALLEGRO_PREFIX}/${dedevuz_allegro_file} is missing: is "
                        "DEDEVUZ_ALLEGRO_PREFIX the directory scripts/build-windows.sh printed?")
  endif()
endforeach()

add_library(Allegro::Allegro INTERFACE IMPORTED)
set_target_properties(Allegro::Allegro PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${DEDEVUZ_ALLEGRO_PREFIX}/include"
  INTERFACE_COMPILE_DEFINITIONS "ALLEGRO_STATICLINK;ALLEGRO_NO_MAGIC_MAIN"
  INTERFACE_LINK_LIBRARIES
    "${DEDEVUZ_ALLEGRO_PREFIX}/lib/liballeg.a;kernel32;user32;gdi32;comdlg32;ole32;dinput;ddraw;dxguid;winmm;dsound;ssp"
  INTERFACE_LINK_OPTIONS "-static")

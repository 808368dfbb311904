# libspng and zlib in the web page's module: the static WebAssembly libraries that
# scripts/build-web.sh builds from Debian's source packages under DEDEVUZ_PNG_PREFIX, as the
# imported targets Png::Spng and Png::Zlib, to link where a Linux build links pkg-config's:
#
#   include(cmake/WebPng.cmake)
#   target_link_libraries(dedevuz_web PRIVATE Png::Spng Png::Zlib)
#
# Outside an emscripten build this file does nothing.

if(NOT EMSCRIPTEN OR TARGET Png::Spng)
  return()
endif()

if(NOT DEDEVUZ_PNG_PREFIX AND DEFINED ENV{DEDEVUZ_PNG_PREFIX})
  set(DEDEVUZ_PNG_PREFIX "$ENV{DEDEVUZ_PNG_PREFIX}")
endif()
set(DEDEVUZ_PNG_PREFIX "${DEDEVUZ_PNG_PREFIX}" CACHE PATH
    "Prefix of the static zlib and libspng built for WebAssembly")
if(NOT DEDEVUZ_PNG_PREFIX)
  message(FATAL_ERROR "DEDEVUZ_PNG_PREFIX is not set: sh scripts/build-web.sh builds zlib and "
                      "libspng for WebAssembly and configures this build with it")
endif()
foreach(dedevuz_png_file include/spng.h include/zlib.h include/zconf.h lib/libspng.a lib/libz.a)
  if(NOT EXISTS "${DEDEVUZ_PNG_PREFIX}/${dedevuz_png_file}")
    message(FATAL_ERROR "${DEDEVUZ_PNG_PREFIX}/${dedevuz_png_file} is missing")
  endif()
endforeach()

add_library(Png::Zlib INTERFACE IMPORTED)
set_target_properties(Png::Zlib PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${DEDEVUZ_PNG_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES "${DEDEVUZ_PNG_PREFIX}/lib/libz.a")
add_library(Png::Spng INTERFACE IMPORTED)
set_target_properties(Png::Spng PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${DEDEVUZ_PNG_PREFIX}/include"
  INTERFACE_COMPILE_DEFINITIONS "SPNG_STATIC"
  INTERFACE_LINK_LIBRARIES "${DEDEVUZ_PNG_PREFIX}/lib/libspng.a;Png::Zlib")

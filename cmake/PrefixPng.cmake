# libspng and zlib where no pkg-config has them: the static libraries that a build script makes
# from Debian's source packages under DEDEVUZ_PNG_PREFIX (scripts/build-windows.sh for Windows,
# scripts/build-web.sh for WebAssembly), as the imported targets Png::Spng and Png::Zlib, to
# link where a Linux build links PkgConfig::SPNG and PkgConfig::ZLIB:
#
#   include(cmake/PrefixPng.cmake)
#   target_link_libraries(dedevuz_formats PUBLIC Png::Spng Png::Zlib)
#
# Png::Spng carries SPNG_STATIC, without which spng.h declares every function dllimport on
# Windows, and links Png::Zlib after libspng.a. In any other build this file does nothing.

if(EMSCRIPTEN)
  set(dedevuz_png_target "WebAssembly")
  set(dedevuz_png_script "scripts/build-web.sh")
elseif(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(dedevuz_png_target "Windows")
  set(dedevuz_png_script "scripts/build-windows.sh")
else()
  return()
endif()
if(TARGET Png::Spng)
  return()
endif()

if(NOT DEDEVUZ_PNG_PREFIX AND DEFINED ENV{DEDEVUZ_PNG_PREFIX})
  set(DEDEVUZ_PNG_PREFIX "$ENV{DEDEVUZ_PNG_PREFIX}")
endif()
set(DEDEVUZ_PNG_PREFIX "${DEDEVUZ_PNG_PREFIX}" CACHE PATH
    "Install prefix of the static zlib and libspng built for ${dedevuz_png_target}")
if(NOT DEDEVUZ_PNG_PREFIX)
  message(FATAL_ERROR "DEDEVUZ_PNG_PREFIX is not set: sh ${dedevuz_png_script} builds "
                      "zlib and libspng for ${dedevuz_png_target} and sets it")
endif()
foreach(dedevuz_png_file include/spng.h include/zlib.h include/zconf.h lib/libspng.a lib/libz.a)
  if(NOT EXISTS "${DEDEVUZ_PNG_PREFIX}/${dedevuz_png_file}")
    message(FATAL_ERROR "${DEDEVUZ_PNG_PREFIX}/${dedevuz_png_file} is missing: is "
                        "DEDEVUZ_PNG_PREFIX the directory ${dedevuz_png_script} made?")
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

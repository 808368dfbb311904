# Flags from the environment, and the hardening that Debian builds its packages with.
#
# CMake reads CFLAGS, CXXFLAGS and LDFLAGS into CMAKE_C_FLAGS, CMAKE_CXX_FLAGS and
# CMAKE_EXE_LINKER_FLAGS on the first configure of a build tree; CPPFLAGS, which it does
# not read, is taken the same way into DEDEVUZ_CPPFLAGS and given to both compilers. So
# `eval "$(dpkg-buildflags --export=sh)"` before the first `cmake -B DIR` builds with
# Debian's own flags.
#
# The hardening defaults: -fstack-protector-strong, -D_FORTIFY_SOURCE=2, -z relro, -z now
# and a position-independent executable. Each one steps aside where the flags above already
# decide the same thing (-fno-stack-protector, -D_FORTIFY_SOURCE=3, -no-pie, -z norelro,
# -z lazy, ...), so that they win without a clash or a redefinition warning.

set(DEDEVUZ_CPPFLAGS "$ENV{CPPFLAGS}" CACHE STRING
    "Preprocessor flags for C and C++ (taken from CPPFLAGS on the first configure)")
option(DEDEVUZ_HARDENING "Build with the hardening flags Debian uses" ON)

set(dedevuz_given_flags
    "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS} ${DEDEVUZ_CPPFLAGS} ${CMAKE_EXE_LINKER_FLAGS}")

# None of it applies to WebAssembly (the web page's module), whose memory and stack the engine
# that runs it keeps apart and bounds.
if(DEDEVUZ_HARDENING AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT EMSCRIPTEN)
  if(NOT dedevuz_given_flags MATCHES "-f(no-)?stack-protector")
    add_compile_options(-fstack-protector-strong)
  endif()
  # glibc's checked string and stdio functions need optimisation (without it the headers
  # warn), and they would stand in front of the sanitizers' own checks: so only optimised
  # builds without sanitizers get them.
  if(NOT dedevuz_given_flags MATCHES "_FORTIFY_SOURCE" AND NOT DEDEVUZ_SANITIZE
     AND NOT DEDEVUZ_FUZZ)
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
  # The rest is for ELF programs. A Windows (PE) program has no -z relro or -z now, and is
  # relocatable, with address space layout randomisation, high-entropy addresses and a
  # non-executable stack and heap, by the linker's defaults.
  if(NOT WIN32 AND NOT dedevuz_given_flags MATCHES "-z,? *(no)?relro")
    add_link_options(LINKER:-z,relro)
  endif()
  if(NOT WIN32 AND NOT dedevuz_given_flags MATCHES "-z,? *(now|lazy)")
    add_link_options(LINKER:-z,now)
  endif()
  # -fPIE rather than CMake's POSITION_INDEPENDENT_CODE, which compiles the static core
  # library with -fPIC: every object here ends up in an executable.
  if(NOT WIN32 AND NOT dedevuz_given_flags MATCHES "-f(no-)?(pie|PIE|pic|PIC)( |$)")
    add_compile_options(-fPIE)
  endif()
  if(NOT WIN32 AND NOT dedevuz_given_flags MATCHES "(^| )-(no-)?pie( |$)")
    add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-pie>")
  endif()
endif()

if(DEDEVUZ_CPPFLAGS)
  separate_arguments(dedevuz_cppflags_list UNIX_COMMAND "${DEDEVUZ_CPPFLAGS}")
  add_compile_options(${dedevuz_cppflags_list})
endif()

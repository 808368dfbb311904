# Installation layout and the Debian package.
#
#   <prefix>/bin/dedevuz, <prefix>/bin/act1.dat    the program reads its palette from beside
#                                                  its real executable path, so they stay together
#   <prefix>/share/man/man1/dedevuz.1              the manual page
#   <prefix>/share/doc/dedevuz/README.md, LICENSE
include(GNUInstallDirs)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS dedevuz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/act1.dat DESTINATION ${CMAKE_INSTALL_BINDIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES man/dedevuz.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# CPack: `cpack` in the build tree writes dedevuz_<version>_<arch>.deb there.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dedevuz)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the DEDEVUZ developers")
set(CPACK_PACKAGE_CONTACT "the DEDEVUZ developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter between DC6 bitmap fonts and PCX glyph sheets")
# The long description; CPack indents it under the summary in the control file.
set(CPACK_PACKAGE_DESCRIPTION
    "dedevuz turns a DC6 font into one 8-bit indexed PCX picture of 16 x 16 glyph
cells, to be edited in any image editor, and turns such a sheet back into a
DC6 font. It runs without a display or a console: every message goes to
stdout.txt or stderr.txt in the current directory.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# dpkg-shlibdeps (dpkg-dev, part of build-essential) finds the runtime packages with their
# versions: liballegro4.4 and libc6 (the C++ runtime is linked into the program); CPack needs
# `file` to run it. Without either, the same names unversioned.
find_program(DEDEVUZ_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(DEDEVUZ_FILE file)
if(DEDEVUZ_DPKG_SHLIBDEPS AND DEDEVUZ_FILE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "liballegro4.4, libc6")
endif()
include(CPack)

if(DEDEVUZ_TESTS)
  find_program(DEDEVUZ_DPKG_DEB dpkg-deb)
  if(DEDEVUZ_DPKG_DEB)
    # Builds the package, unpacks it and converts the sample font both ways with the
    # unpacked program.
    add_test(NAME package_deb_converts_sample
             COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/package_test.sh
                     ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_VERSION})
    set_tests_properties(package_deb_converts_sample PROPERTIES TIMEOUT 120)
  endif()
  find_program(DEDEVUZ_GROFF groff)
  if(DEDEVUZ_GROFF)
    # The manual page must format with no warning at all.
    add_test(NAME manual_page_formats_cleanly
             COMMAND sh -c "out=$(\"$0\" -man -ww -z \"$1\" 2>&1) && test -z \"$out\" || { echo \"$out\"; exit 1; }"
                     ${DEDEVUZ_GROFF} ${CMAKE_CURRENT_SOURCE_DIR}/man/dedevuz.1)
  endif()
endif()

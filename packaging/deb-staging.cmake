# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the staged /usr tree, before the Debian package
# is packed from it.
#
# The palette is the one file a user of the package may want to change, so it is made a
# conffile: the file moves to /etc/dedevuz/act1.dat (listed in packaging/conffiles), and
# /usr/lib/dedevuz/act1.dat, where the program looks beside its executable, becomes an
# absolute link to it (/usr and /etc are different top-level directories). dpkg then keeps a
# changed palette on an upgrade, or asks when the package's own palette changed too.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
set(program_dir_palette "${root}${CPACK_PACKAGING_INSTALL_PREFIX}/lib/dedevuz/act1.dat")
if(NOT EXISTS "${program_dir_palette}" OR IS_SYMLINK "${program_dir_palette}")
  message(FATAL_ERROR "no staged palette at ${program_dir_palette}")
endif()
file(MAKE_DIRECTORY "${root}/etc/dedevuz")
# Made here, not by an install rule: their modes must not depend on the umask.
file(CHMOD "${root}/etc" "${root}/etc/dedevuz"
     PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                 WORLD_READ WORLD_EXECUTE)
file(RENAME "${program_dir_palette}" "${root}/etc/dedevuz/act1.dat")
file(CREATE_LINK /etc/dedevuz/act1.dat "${program_dir_palette}" SYMBOLIC)
# dpkg removes the package's files: the uninstaller of `cmake --install` is not one of them.
file(REMOVE "${root}${CPACK_PACKAGING_INSTALL_PREFIX}/lib/dedevuz/uninstall.sh")

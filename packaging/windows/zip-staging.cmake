# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the staged tree of the Windows zip, before it is
# packed: every file and folder takes the time of the commit, so that the zip's bytes depend
# on the commit alone.
if(NOT CPACK_GENERATOR STREQUAL "ZIP")
  return()
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES TRUE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(APPEND staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
execute_process(COMMAND touch -h -d "@${DEDEVUZ_SOURCE_DATE_EPOCH}" ${staged}
                COMMAND_ERROR_IS_FATAL ANY)

# Run by cpack (CPACK_POST_BUILD_SCRIPTS) on the Windows zip it has just made: the zip is
# written again by normalise_zip.py, so that two builds of one commit give the same bytes.
# CPack lists the staged files in the order the file system gives, and puts each file's
# access and change times in the zip; the zip written again has its members in the order of
# their names, all with the commit's time and no other.
if(NOT CPACK_GENERATOR STREQUAL "ZIP")
  return()
endif()
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
  execute_process(
    COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/normalise_zip.py "${zip}"
            "${DEDEVUZ_SOURCE_DATE_EPOCH}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()

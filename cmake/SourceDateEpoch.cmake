# DEDEVUZ_SOURCE_DATE_EPOCH: the one time stamp of everything dated (the manual page, the
# Debian package, the Windows zip's members): SOURCE_DATE_EPOCH when set, else the time of
# the commit, so that two builds of one commit give the same bytes wherever they are made.
# Without either, the time of the build, with a warning that the outputs are then not
# reproducible.
set(DEDEVUZ_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(DEDEVUZ_SOURCE_DATE_EPOCH STREQUAL "")
  find_package(Git QUIET)
  if(GIT_EXECUTABLE)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_CURRENT_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE DEDEVUZ_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_status ERROR_QUIET)
    if(NOT git_status EQUAL 0)
      set(DEDEVUZ_SOURCE_DATE_EPOCH "")
    endif()
    # A new commit moves HEAD's reflog: configure again to take its time.
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_CURRENT_SOURCE_DIR}
                            rev-parse --path-format=absolute --git-path logs/HEAD
                    OUTPUT_VARIABLE git_head_log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(git_head_log AND EXISTS "${git_head_log}")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_head_log}")
    endif()
  endif()
endif()
if(NOT DEDEVUZ_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(WARNING "Neither SOURCE_DATE_EPOCH nor a git commit gives a time stamp: what is "
                  "dated takes the time of the build, and is not reproducible.")
  string(TIMESTAMP DEDEVUZ_SOURCE_DATE_EPOCH "%s" UTC)
endif()

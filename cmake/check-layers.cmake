# The layers of the source tree: a file includes headers of its own layer and of the layers
# below it only.
#   common/, dc6/, pcx/, png/, tbl/  the formats: nothing above them
#   system/                    the operating system: common/ at most
#   driver/                    the runs: all of the above
#   web/                       the web page's module over the runs: all of the above
# The libraries keep the links in that order; this check, run on every build
# (cmake -DSOURCE_DIR=... -P check-layers.cmake), keeps the includes, which all share the
# source root as their include path.
function(check_layer folders forbidden)
  foreach(folder ${folders})
    file(GLOB sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(source ${sources})
      file(STRINGS ${source} includes REGEX "^#include \"(${forbidden})/")
      if(includes)
        file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
        message(FATAL_ERROR "${name} includes a header of a layer above its own: ${includes}")
      endif()
    endforeach()
  endforeach()
endfunction()

check_layer("common;dc6;pcx;png;tbl" "system|driver|web|tests|fuzz|bench")
check_layer("system" "dc6|pcx|png|tbl|driver|web|tests|fuzz|bench")
check_layer("driver" "web|tests|fuzz|bench")

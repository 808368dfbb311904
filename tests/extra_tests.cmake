# The fuzz targets' paths, replayed by hostile_input_test.cpp over every input the fuzzers kept.
target_sources(dedevuz_tests PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/fuzz_paths.cpp)

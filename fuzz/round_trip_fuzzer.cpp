// Sheets shaped from arbitrary bytes through the encoder and back (see fuzz_paths.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_paths.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start_graphics_for_fuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  report_if_broken(round_trip_path(data, size));
  return 0;
}

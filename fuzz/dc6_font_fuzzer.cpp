// The font-to-sheet run's reading path over arbitrary bytes (see fuzz_paths.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_paths.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start_graphics_for_fuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  report_if_broken(dc6_font_path(data, size));
  return 0;
}

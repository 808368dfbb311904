// A libFuzzer target over one of the paths in fuzz_paths.h. The build compiles this file once
// for each path, with DEDEVUZ_FUZZ_PATH naming it (see CMakeLists.txt). A broken invariant is
// printed and aborts: libFuzzer reports that as a finding and keeps the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_paths.h"
#include "pcx/pcx_library.h"

#ifndef DEDEVUZ_FUZZ_PATH
#error "DEDEVUZ_FUZZ_PATH names the path of fuzz_paths.h that this target drives"
#endif

namespace {

void report_if_broken(const char* broken) {
  if (broken == nullptr) return;
  std::fprintf(stderr, "broken invariant: %s\n", broken);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!start_graphics_library()) report_if_broken("the graphics library did not start");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  report_if_broken(DEDEVUZ_FUZZ_PATH(data, size));
  return 0;
}

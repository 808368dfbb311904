#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "driver/graphics.h"

void start_graphics_for_fuzzing() {
  if (!start_graphics_library()) report_if_broken("the graphics library did not start");
}

void report_if_broken(const char* broken) {
  if (broken == nullptr) return;
  std::fprintf(stderr, "broken invariant: %s\n", broken);
  std::abort();
}

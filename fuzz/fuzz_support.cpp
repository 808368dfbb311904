#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/graphics.h"

void start_graphics_for_fuzzing() {
  fuzz_require(start_graphics_library(), "the graphics library did not start");
}

void fuzz_require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken invariant: %s\n", what);
  std::abort();
}

bool same_pixels(const GlyphSheet* a, const GlyphSheet* b) {
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y) {
    if (std::memcmp(a->line[y], b->line[y], static_cast<std::size_t>(a->w)) != 0) return false;
  }
  return true;
}

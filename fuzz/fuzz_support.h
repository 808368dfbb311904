// What the fuzz targets share: starting the graphics library once, and stopping on a broken
// invariant in a way libFuzzer reports as a finding.
#ifndef DEDEVUZ_FUZZ_FUZZ_SUPPORT_H
#define DEDEVUZ_FUZZ_FUZZ_SUPPORT_H

#include <cstdint>

#include "dc6/glyph_sheet.h"

// Starts the display-less graphics library with 8-bit pixels; aborts when it cannot start.
void start_graphics_for_fuzzing();

// Prints `what` and aborts (libFuzzer then saves the input) unless `ok`.
void fuzz_require(bool ok, const char* what);

// True when both bitmaps have the same size and the same pixels.
bool same_pixels(const GlyphSheet* a, const GlyphSheet* b);

// The most sheet pixels a target renders. A 1080-byte font can claim a sheet of up to
// 2^31 - 1 pixels; rendering those on every such input would make the fuzzer crawl and run
// into its memory limit, while the decoder's bounds do not depend on the sheet's size.
// Fonts whose sheet could be held but is larger than this pass the check and are not drawn.
constexpr std::int64_t kMaxFuzzSheetPixels = 16ll << 20;

#endif  // DEDEVUZ_FUZZ_FUZZ_SUPPORT_H

// Glyph sheets made in code for the benchmarks: deterministic, glyph-like content.
#ifndef DEDEVUZ_BENCH_GLYPH_LIKE_SHEET_H
#define DEDEVUZ_BENCH_GLYPH_LIKE_SHEET_H

#include <cstdint>

#include "common/glyph_sheet.h"

// A new 8-bit sheet of 16 x 16 cells of cell_width x cell_height pixels. Each cell row
// alternates background runs of 1 to 20 pixels and glyph runs of 1 to 13 pixels (indices 1
// to 255), about 60 % background; every 16th row of a cell wide enough holds one run of 128
// to 200 pixels (background or glyph) somewhere along it. The top and bottom row of every
// cell are blank, as in a real font. With a glyph box, only the top-left glyph_width x
// glyph_height pixels of each cell are drawn, the rest stays background (a huge cell holding a
// glyph of ordinary size). Null when the library cannot make the bitmap (it must have been
// started).
GlyphSheetPtr make_glyph_like_sheet(std::int32_t cell_width, std::int32_t cell_height,
                                    std::uint32_t seed, std::int32_t glyph_width = INT32_MAX,
                                    std::int32_t glyph_height = INT32_MAX);

#endif  // DEDEVUZ_BENCH_GLYPH_LIKE_SHEET_H

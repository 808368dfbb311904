/*
 * Draws made-up font sheets from a seeded generator, so equal arguments give equal pixels. The
 * sheet starts out as background, and each glyph line is then filled with alternating runs, cell
 * after cell. One generator serves the whole sheet, so an extra or reordered draw changes the
 * pixels that follow.
 */
#include "bench/glyph_like_sheet.h"

#include <cstring>

namespace {

// xorshift32: small, fast and the same on every machine.
struct Random {
  std::uint32_t state;
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  std::int32_t between(std::int32_t low, std::int32_t high) {  // inclusive
    return low + static_cast<std::int32_t>(next() % static_cast<std::uint32_t>(high - low + 1));
  }
};

void fill_glyph_row(std::uint8_t* row, std::int32_t width, bool with_long_run, Random& random) {
  // A long run needs a width of at least 201. At 256 the mark falls within 0 to 55 and the run
  // starts at 74 at the latest, so the clipping below still leaves it 128 pixels or more.
  std::int32_t long_run_at = with_long_run ? random.between(0, width - 201) : -1;
  std::int32_t x = 0;
  bool background = random.next() & 1;
  while (x < width) {
    std::int32_t n;
    if (long_run_at >= 0 && x >= long_run_at) {
      n = random.between(128, 200);
      long_run_at = -1;
    } else {
      n = background ? random.between(1, 20) : random.between(1, 13);
    }
    if (n > width - x) n = width - x;
    for (std::int32_t i = 0; i < n; ++i) {
      row[x + i] = background ? 0 : static_cast<std::uint8_t>(random.between(1, 255));
    }
    x += n;
    background = !background;
  }
}

}  // namespace

GlyphSheetPtr make_glyph_like_sheet(std::int32_t cell_width, std::int32_t cell_height,
                                    std::uint32_t seed, std::int32_t glyph_width,
                                    std::int32_t glyph_height) {
  const std::int32_t box_width = glyph_width < cell_width ? glyph_width : cell_width;
  const std::int32_t box_height = glyph_height < cell_height ? glyph_height : cell_height;
  GlyphSheetPtr sheet = create_glyph_sheet(cell_width * kSheetCells, cell_height * kSheetCells);
  if (!sheet) return nullptr;
  // A zero state would stay zero through every xorshift step, so seed 0 becomes 1.
  Random random{seed == 0 ? 1u : seed};
  for (std::int32_t cy = 0; cy < kSheetCells; ++cy) {
    for (std::int32_t cx = 0; cx < kSheetCells; ++cx) {
      for (std::int32_t r = 1; r + 1 < box_height; ++r) {
        std::uint8_t* row = sheet->line[cy * cell_height + r] + cx * cell_width;
        const bool with_long_run = box_width > 200 && r % 16 == 8;
        fill_glyph_row(row, box_width, with_long_run, random);
      }
    }
  }
  return sheet;
}

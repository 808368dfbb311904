// A glyph sheet is an 8-bit picture cut into 16 rows of 16 equal cells, read left to right and
// top to bottom: cell c holds the glyph of character code c. Pixel value 0 is background.
#ifndef DEDEVUZ_COMMON_GLYPH_SHEET_H
#define DEDEVUZ_COMMON_GLYPH_SHEET_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/owned_bytes.h"

// An 8-bit picture of palette indices, one byte a pixel: a sheet, or any picture a sheet is
// read into. Pixel (x, y) is line[y][x].
struct GlyphSheet {
  int w = 0;
  int h = 0;
  std::uint8_t** line = nullptr;  // h row pointers, into `pixels`
  // What the sheet owns: the table `line` points at, and the block the rows lie in with the way
  // to give it back (std::free for the sheets of create_glyph_sheet, whose rows follow one
  // another: line[y] is line[0] + y * w).
  std::unique_ptr<std::uint8_t*[], FreeDeleter> row_table;
  std::unique_ptr<void, void (*)(void*)> pixels{nullptr, std::free};
};
using GlyphSheetPtr = std::unique_ptr<GlyphSheet>;

// A palette: 256 colours of three bytes, as the palette file and a PCX picture hold them.
constexpr int kPaletteColours = 256;
constexpr std::size_t kPaletteBytes = 3 * kPaletteColours;

constexpr int kSheetCells = 16;                // cells per side
constexpr std::int64_t kMaxSheetSide = 65535;  // a PCX picture's side is a 16-bit count
// 2^28 pixels (a quarter of a GiB, cells up to 1024 x 1024): far beyond any real font, and a
// bound on what a small file can make the program allocate and draw.
constexpr std::int64_t kMaxSheetPixels = std::int64_t{1} << 28;

// True when a sheet of 16 x 16 cells of this size can be made: both sides from 1 to 65535
// pixels and at most kMaxSheetPixels in all.
inline bool sheet_size_fits(std::int64_t cell_width, std::int64_t cell_height) {
  if (cell_width <= 0 || cell_height <= 0) return false;
  const std::int64_t w = cell_width * kSheetCells;
  const std::int64_t h = cell_height * kSheetCells;
  return w <= kMaxSheetSide && h <= kMaxSheetSide && w * h <= kMaxSheetPixels;
}

// A new picture of width x height pixels, every one 0. Null when a side lies outside 1 to
// kMaxSheetSide, when it would have more than kMaxSheetPixels pixels, or when there is no
// memory for it.
GlyphSheetPtr create_glyph_sheet(int width, int height);

// A picture of width x height pixels over rows that lie in `block`, which `release` gives
// back with the picture: line[y] is rows[y]. Null, with the block given back, when there is no
// memory for the row pointers.
GlyphSheetPtr adopt_glyph_rows(int width, int height, std::uint8_t* const* rows, void* block,
                               void (*release)(void*));

// Stores the picture's width / 16 and height / 16 in the outputs and answers whether both
// sides are multiples of 16.
bool check_sheet_font(const GlyphSheet* picture, std::int32_t& cell_width,
                      std::int32_t& cell_height);

#endif  // DEDEVUZ_COMMON_GLYPH_SHEET_H

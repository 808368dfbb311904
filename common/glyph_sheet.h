// A glyph sheet is an 8-bit bitmap cut into 16 rows of 16 equal cells, read left to right and
// top to bottom: cell c holds the glyph of character code c. Pixel value 0 is background.
#ifndef DEDEVUZ_COMMON_GLYPH_SHEET_H
#define DEDEVUZ_COMMON_GLYPH_SHEET_H

#include <allegro.h>

#include <cstddef>
#include <cstdint>
#include <memory>

// The graphics library's bitmap: also the pictures of indices that a sheet is read into.
using GlyphSheet = BITMAP;

struct GlyphSheetDeleter {
  void operator()(GlyphSheet* sheet) const {
    if (sheet != nullptr) destroy_bitmap(sheet);
  }
};
using GlyphSheetPtr = std::unique_ptr<GlyphSheet, GlyphSheetDeleter>;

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

// Stores the picture's width / 16 and height / 16 in the outputs and answers whether both
// sides are multiples of 16.
bool check_sheet_font(const GlyphSheet* picture, std::int32_t& cell_width,
                      std::int32_t& cell_height);

// Starts the graphics library with its display-less system driver (no window, no console, no
// X server needed) and sets the pixel depth to 8. False when the library cannot start.
bool start_graphics_library();

#endif  // DEDEVUZ_COMMON_GLYPH_SHEET_H

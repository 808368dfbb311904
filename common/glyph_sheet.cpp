/*
 * Makes sheets whose pixels are reached through a table of row pointers, over either a fresh
 * zeroed block or memory the caller hands in. Both ways start from new_sheet, and the finished
 * sheet owns its table and its pixels. When an allocation fails the result is null, and whatever
 * was already held is released.
 */
#include "common/glyph_sheet.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace {

// The sheet and its table of h row pointers; no pixels yet.
GlyphSheetPtr new_sheet(int width, int height) {
  GlyphSheetPtr sheet(new (std::nothrow) GlyphSheet);
  if (!sheet) return nullptr;
  sheet->row_table.reset(
      static_cast<std::uint8_t**>(std::calloc(static_cast<std::size_t>(height), sizeof(void*))));
  if (!sheet->row_table) return nullptr;
  sheet->line = sheet->row_table.get();
  sheet->w = width;
  sheet->h = height;
  return sheet;
}

}  // namespace

GlyphSheetPtr create_glyph_sheet(int width, int height) {
  // The product is taken in 64 bits so that it cannot overflow before the comparison.
  if (width < 1 || height < 1 || width > kMaxSheetSide || height > kMaxSheetSide ||
      std::int64_t{width} * height > kMaxSheetPixels) {
    return nullptr;
  }
  GlyphSheetPtr sheet = new_sheet(width, height);
  if (!sheet) return nullptr;
  // calloc: a large block comes from the system already zeroed, and its pages become
  // resident only as they are written.
  const auto row = static_cast<std::size_t>(width);
  auto* pixels = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(height), row));
  if (pixels == nullptr) return nullptr;
  sheet->pixels.reset(pixels);
  for (int y = 0; y < height; ++y) sheet->line[y] = pixels + static_cast<std::size_t>(y) * row;
  return sheet;
}

GlyphSheetPtr adopt_glyph_rows(int width, int height, std::uint8_t* const* rows, void* block,
                               void (*release)(void*)) {
  // Ownership is taken before anything can fail, so the block is released even when new_sheet
  // returns null.
  std::unique_ptr<void, void (*)(void*)> owned(block, release);
  GlyphSheetPtr sheet = new_sheet(width, height);
  if (!sheet) return nullptr;
  for (int y = 0; y < height; ++y) sheet->line[y] = rows[y];
  sheet->pixels = std::move(owned);
  return sheet;
}

bool check_sheet_font(const GlyphSheet* picture, std::int32_t& cell_width,
                      std::int32_t& cell_height) {
  // Both sizes are set even when the answer is false: a width of 130 gives cells of 8 with 2
  // pixels left over.
  cell_width = picture->w / kSheetCells;
  cell_height = picture->h / kSheetCells;
  return picture->w % kSheetCells == 0 && picture->h % kSheetCells == 0;
}

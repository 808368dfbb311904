#include "dc6/dc6_decoder.h"

#include <cstring>

namespace {

// Puts `count` pixels from `pixels` on row y of the sheet from column x on; those that fall
// outside the sheet are dropped.
void draw_literal(GlyphSheet* sheet, std::int64_t x, std::int64_t y, const std::uint8_t* pixels,
                  std::int64_t count) {
  if (y < 0 || y >= sheet->h) return;
  const std::int64_t first = x > 0 ? x : 0;
  const std::int64_t end = x + count < sheet->w ? x + count : sheet->w;
  if (first < end) {
    std::memcpy(sheet->line[y] + first, pixels + (first - x),
                static_cast<std::size_t>(end - first));
  }
}

}  // namespace

void decode_dc6_frame(const std::uint8_t* stream, GlyphSheet* sheet, std::int32_t data_length,
                      std::int32_t cell_left_x, std::int32_t cell_bottom_y) {
  // The cursor may run far off the sheet; 64 bits keep it from wrapping.
  std::int64_t x = cell_left_x;
  std::int64_t y = cell_bottom_y;
  std::int64_t k = 0;  // stream bytes read: a code byte is read only while k < data_length
  while (k < data_length) {
    const std::uint8_t code = stream[k++];
    if (code == kDc6EndOfRow) {
      --y;
      x = cell_left_x;
    } else if (code > kDc6EndOfRow) {
      x += code - kDc6SkipFlag;
    } else {  // a literal run, read whole even past data_length; 0 is an empty one
      draw_literal(sheet, x, y, stream + k, code);
      x += code;
      k += code;
    }
  }
}

GlyphSheetPtr dc6_font_to_sheet(const Dc6Image& image) {
  const std::uint8_t* bytes = image.bytes.data.get();
  GlyphSheetPtr sheet;
  for (std::size_t i = 0; i < kDc6FrameCount; ++i) {
    const std::uint8_t* frame_start = bytes + dc6_frame_pointer(image, i);
    const Dc6FrameHeader frame = read_dc6_frame_header(frame_start);
    if (i == 0) {
      if (!sheet_size_fits(frame.width, frame.height)) return nullptr;
      sheet = create_glyph_sheet(frame.width * kSheetCells, frame.height * kSheetCells);
      if (!sheet) return nullptr;
    }
    const auto column = static_cast<std::int32_t>(i % kSheetCells);
    const auto row = static_cast<std::int32_t>(i / kSheetCells);
    decode_dc6_frame(frame_start + kDc6FrameHeaderSize, sheet.get(), frame.data_length,
                     column * frame.width, frame.height * (row + 1) - 1);
  }
  return sheet;
}

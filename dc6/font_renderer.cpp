#include "dc6/font_renderer.h"

#include <cstring>

namespace {

std::uint8_t* sheet_row(GlyphSheet* sheet, std::int64_t y) {
  return (y >= 0 && y < sheet->h) ? sheet->line[y] : nullptr;
}

}  // namespace

void decode_dc6_frame(const std::uint8_t* stream, GlyphSheet* sheet, std::int32_t data_length,
                      std::int32_t cell_left_x, std::int32_t cell_bottom_y) {
  // The cursor may run far off the sheet; 64 bits keep it from wrapping.
  std::int64_t x = cell_left_x;
  std::int64_t y = cell_bottom_y;
  std::int64_t k = 0;
  const std::int64_t sheet_width = sheet->w;
  std::uint8_t* row = sheet_row(sheet, y);
  while (k < data_length) {
    const std::uint8_t code = stream[k++];
    if (code == kDc6EndOfRow) {
      --y;
      x = cell_left_x;
      row = sheet_row(sheet, y);
    } else if (code > kDc6EndOfRow) {
      x += code - kDc6SkipFlag;
    } else if (code != 0) {
      if (row != nullptr) {
        const std::int64_t first = x > 0 ? x : 0;
        const std::int64_t end = x + code < sheet_width ? x + code : sheet_width;
        if (first < end) {
          std::memcpy(row + first, stream + k + (first - x), static_cast<std::size_t>(end - first));
        }
      }
      x += code;
      k += code;
    }
  }
}

BitmapPtr dc6_font_to_sheet(const Dc6Image& image) {
  const std::uint8_t* bytes = image.bytes.data.get();
  BitmapPtr sheet;
  for (std::size_t i = 0; i < kDc6FrameCount; ++i) {
    const std::uint8_t* frame_start = bytes + dc6_frame_pointer(image, i);
    const Dc6FrameHeader frame = read_dc6_frame_header(frame_start);
    if (i == 0) {
      if (!sheet_size_fits(frame.width, frame.height)) return nullptr;
      sheet.reset(create_bitmap(frame.width * kSheetCells, frame.height * kSheetCells));
      if (!sheet) return nullptr;
      clear_bitmap(sheet.get());
    }
    const auto column = static_cast<std::int32_t>(i % kSheetCells);
    const auto row = static_cast<std::int32_t>(i / kSheetCells);
    decode_dc6_frame(frame_start + kDc6FrameHeaderSize, sheet.get(), frame.data_length,
                     column * frame.width, frame.height * (row + 1) - 1);
  }
  return sheet;
}

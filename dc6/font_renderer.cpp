#include "dc6/font_renderer.h"

#include <cstring>

namespace {

std::uint8_t* sheet_row(GlyphSheet* sheet, std::int64_t y) {
  return (y >= 0 && y < sheet->h) ? sheet->line[y] : nullptr;
}

// 16 bytes 0xFF then 16 bytes 0: the 16 bytes from 16 - n keep the first n bytes of a block.
constexpr std::uint8_t kKeepFirst[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0};

// Draws n (1 to 16) pixels from `from` at `to` as one 16-byte block: the 16 - n bytes after
// them are written back with the values they had. 16 bytes may be read at both and written
// at `to`. No call and no branch on n, where a short memcpy has both.
inline void draw_short_literal(std::uint8_t* to, const std::uint8_t* from, std::int32_t n) {
  std::uint64_t sheet_bytes[2];
  std::uint64_t pixels[2];
  std::uint64_t keep[2];
  std::memcpy(sheet_bytes, to, 16);
  std::memcpy(pixels, from, 16);
  std::memcpy(keep, kKeepFirst + 16 - n, 16);
  for (int i = 0; i < 2; ++i) sheet_bytes[i] = (pixels[i] & keep[i]) | (sheet_bytes[i] & ~keep[i]);
  std::memcpy(to, sheet_bytes, 16);
}

// decode_dc6_frame, where `readable` (at least the bytes the stream's codes cover) bytes may
// be read from `stream`.
void draw_run_stream(const std::uint8_t* stream, std::int64_t readable, GlyphSheet* sheet,
                     std::int32_t data_length, std::int32_t cell_left_x,
                     std::int32_t cell_bottom_y) {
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
      if (code <= 16 && row != nullptr && x >= 0 && x + 16 <= sheet_width && k + 16 <= readable) {
        draw_short_literal(row + x, stream + k, code);
      } else if (row != nullptr) {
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

}  // namespace

void decode_dc6_frame(const std::uint8_t* stream, GlyphSheet* sheet, std::int32_t data_length,
                      std::int32_t cell_left_x, std::int32_t cell_bottom_y) {
  // The length rule reads every byte before data_length, so those may be read in blocks.
  draw_run_stream(stream, data_length, sheet, data_length, cell_left_x, cell_bottom_y);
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
    const std::uint8_t* stream = frame_start + kDc6FrameHeaderSize;
    draw_run_stream(stream, bytes + image.bytes.size - stream, sheet.get(), frame.data_length,
                    column * frame.width, frame.height * (row + 1) - 1);
  }
  return sheet;
}

// The DC6 font check, and the drawing of a font's frames onto a sheet.
#include "dc6/dc6_decoder.h"

#include <cstring>

namespace {

// Puts `count` pixels from `pixels` on row y of the sheet from column x on; those that fall
// outside the sheet are dropped.
void draw_literal(GlyphSheet* sheet, std::int64_t x, std::int64_t y, const std::uint8_t* pixels,
                  std::int64_t count) {
  // The row is tested before sheet->line[y] is read, because the table holds only h pointers.
  if (y < 0 || y >= sheet->h) return;
  const std::int64_t first = x > 0 ? x : 0;
  // Clips the run to columns 0 to w - 1. With x = -2 and count = 5, first is 0 and end is 3, so
  // three pixels are copied, starting at pixels[2].
  const std::int64_t end = x + count < sheet->w ? x + count : sheet->w;
  if (first < end) {
    std::memcpy(sheet->line[y] + first, pixels + (first - x),
                static_cast<std::size_t>(end - first));
  }
}

}  // namespace

// Steps over the stream exactly as decode_dc6_frame does, but looks only at code bytes. A
// data_length of 0 or less reads nothing and fits. A data_length of 1 whose code is 0x05 needs 6
// available bytes.
bool dc6_run_stream_fits(const std::uint8_t* stream, std::size_t available,
                         std::int32_t data_length) {
  // k may pass data_length by up to 127 (a literal run is read whole), so 64 bits.
  std::int64_t k = 0;
  const auto limit = static_cast<std::int64_t>(available);
  while (k < data_length) {
    if (k >= limit) return false;
    const std::uint8_t code = stream[k++];
    // Only literal codes have bytes after them; 0x00 and the codes from 0x80 up take just their
    // own byte.
    if (code >= 0x01 && code <= kDc6MaxRun) {
      k += code;
      if (k > limit) return false;
    }
  }
  return true;
}

Dc6FontCheck check_dc6_font(const Dc6Image& image, std::int32_t& cell_width,
                            std::int32_t& cell_height) {
  Dc6FontCheck check;
  const std::uint8_t* bytes = image.bytes.data.get();
  // An image without data counts as 0 bytes, so the first size test turns it away before anything
  // is read.
  const std::size_t size = bytes == nullptr ? 0 : image.bytes.size;
  check.file_size = size;
  const auto flawed = [&check](Dc6Flaw flaw) {
    check.flaw = flaw;
    return check;
  };
  // Past this point the header and all 256 table entries can be read, and size -
  // kDc6FrameHeaderSize below cannot wrap.
  if (size < kDc6FirstFrameOffset) return flawed(Dc6Flaw::shorter_than_table);

  const Dc6Header header = read_dc6_header(bytes);
  if (header.direction_count != 1) {
    check.count = header.direction_count;
    return flawed(Dc6Flaw::direction_count);
  }
  if (header.frames_per_direction != static_cast<std::int32_t>(kDc6FrameCount)) {
    check.count = header.frames_per_direction;
    return flawed(Dc6Flaw::frame_count);
  }

  for (std::size_t i = 0; i < kDc6FrameCount; ++i) {
    const std::int32_t pointer = dc6_frame_pointer(image, i);
    check.frame = i;
    check.pointer = pointer;
    if (pointer < 0 || static_cast<std::size_t>(pointer) >= size) {
      return flawed(Dc6Flaw::pointer_outside_file);
    }
    // Subtracting from size leaves the last valid start: in a 2000-byte file a header may begin at
    // 1968 but not at 1969.
    if (static_cast<std::size_t>(pointer) > size - kDc6FrameHeaderSize) {
      return flawed(Dc6Flaw::header_past_end);
    }
    const Dc6FrameHeader frame = read_dc6_frame_header(bytes + pointer);
    check.width = frame.width;
    check.height = frame.height;
    if (i == 0) {
      cell_width = check.cell_width = frame.width;
      cell_height = check.cell_height = frame.height;
      if (cell_width <= 0 || cell_height <= 0) return flawed(Dc6Flaw::size_not_positive);
      // Passing this also keeps 16 times either side within 65535, so the sheet's sides fit an
      // int.
      if (!sheet_size_fits(cell_width, cell_height)) return flawed(Dc6Flaw::sheet_too_large);
    } else if (frame.width != cell_width || frame.height != cell_height) {
      return flawed(Dc6Flaw::size_differs);
    }
    check.offset_x = frame.offset_x;
    check.offset_y = frame.offset_y;
    if (frame.offset_x != 0 || frame.offset_y != 0) return flawed(Dc6Flaw::offset);
    // The header test above makes stream_start at most size. When they are equal, 0 bytes are
    // available and only a stream of no length fits.
    const std::size_t stream_start = static_cast<std::size_t>(pointer) + kDc6FrameHeaderSize;
    if (!dc6_run_stream_fits(bytes + stream_start, size - stream_start, frame.data_length)) {
      return flawed(Dc6Flaw::run_stream_past_end);
    }
  }
  // A fresh answer, since `check` still holds the last frame's values; on a font every field is
  // therefore 0, file_size included.
  return Dc6FontCheck{};
}

void decode_dc6_frame(const std::uint8_t* stream, GlyphSheet* sheet, std::int32_t data_length,
                      std::int32_t cell_left_x, std::int32_t cell_bottom_y) {
  // The cursor may run far off the sheet; 64 bits keep it from wrapping.
  std::int64_t x = cell_left_x;
  std::int64_t y = cell_bottom_y;
  std::int64_t k = 0;  // stream bytes read: a code byte is read only while k < data_length
  while (k < data_length) {
    const std::uint8_t code = stream[k++];
    // Tested before the skip, because 0x80 has the skip bit set as well, with a count of 0.
    if (code == kDc6EndOfRow) {
      --y;
      x = cell_left_x;
    } else if (code > kDc6EndOfRow) {
      x += code - kDc6SkipFlag;
    } else {  // a literal run, read whole even past data_length; 0 is an empty one
      // The cursor moves by the full count even when pixels are dropped, so later runs keep their
      // columns.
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
      // Tested before the multiplications by 16, which could otherwise overflow an int.
      if (!sheet_size_fits(frame.width, frame.height)) return nullptr;
      sheet = create_glyph_sheet(frame.width * kSheetCells, frame.height * kSheetCells);
      if (!sheet) return nullptr;
    }
    const auto column = static_cast<std::int32_t>(i % kSheetCells);
    const auto row = static_cast<std::int32_t>(i / kSheetCells);
    // The starting point is the cell's bottom-left pixel. For 10 x 12 cells, frame 65 has column 1
    // and row 4, so it starts at x = 10, y = 12 * 5 - 1 = 59.
    decode_dc6_frame(frame_start + kDc6FrameHeaderSize, sheet.get(), frame.data_length,
                     column * frame.width, frame.height * (row + 1) - 1);
  }
  return sheet;
}

// The run streams of a sheet's cells, and the DC6 font file made of them.
#include "dc6/dc6_encoder.h"

#include <cstring>

std::size_t glyph_runs_capacity(std::int32_t width, std::int32_t height) {
  // A negative side would turn into a huge std::size_t; as 0 it leaves a small, valid capacity.
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  // The costliest row alternates single glyph and background pixels: 3 bytes for every 2
  // pixels, plus the end-of-row code.
  const auto w = static_cast<std::size_t>(width);
  // For width 5, a row of glyph, background, glyph, background, glyph takes 2 + 1 + 2 + 1 + 2
  // bytes and the end-of-row code: 9, which is 5 + 2 + 2.
  return static_cast<std::size_t>(height) * (w + w / 2 + 2) + kDc6TerminatorSize;
}

std::size_t encode_glyph_runs(std::uint8_t* out, const GlyphSheet* sheet, std::int32_t x,
                              std::int32_t y, std::int32_t width, std::int32_t height) {
  // The sums are made in 64 bits so that x + width cannot overflow. An answer of 0 is distinct
  // from success, which writes at least the terminator.
  if (x < 0 || y < 0 || width < 0 || height < 0 ||
      static_cast<std::int64_t>(x) + width > sheet->w ||
      static_cast<std::int64_t>(y) + height > sheet->h) {
    return 0;
  }
  std::uint8_t* o = out;
  for (std::int32_t r = height - 1; r >= 0; --r) {  // bottom row first
    const std::uint8_t* p = sheet->line[y + r] + x;
    const std::uint8_t* const end = p + width;
    // Each pass writes one stretch of background and the glyph stretch after it, leaving p at the
    // next background pixel or the row's end.
    for (;;) {
      const std::uint8_t* glyph = p;  // the next glyph pixel
      while (glyph < end && *glyph == 0) ++glyph;
      if (glyph >= end) break;  // background to the end of the row is not written
      std::ptrdiff_t background = glyph - p;
      // 300 background pixels become FF FF AE: 127 + 127 + 46. The remainder is written only when
      // above 0, since a skip of 0 would be 0x80, the end-of-row code.
      for (; background >= kDc6MaxRun; background -= kDc6MaxRun) *o++ = kDc6SkipFlag | kDc6MaxRun;
      if (background > 0) *o++ = static_cast<std::uint8_t>(kDc6SkipFlag | background);

      const void* zero = std::memchr(glyph, 0, static_cast<std::size_t>(end - glyph));
      const std::uint8_t* glyph_end = zero ? static_cast<const std::uint8_t*>(zero) : end;
      for (p = glyph; p < glyph_end;) {
        // A stretch of 130 glyph pixels becomes 7F with 127 pixels, then 03 with 3.
        const std::ptrdiff_t run = glyph_end - p < kDc6MaxRun ? glyph_end - p : kDc6MaxRun;
        *o++ = static_cast<std::uint8_t>(run);
        std::memcpy(o, p, static_cast<std::size_t>(run));
        o += run;
        p += run;
      }
    }
    *o++ = kDc6EndOfRow;
  }
  for (std::size_t i = 0; i < kDc6TerminatorSize; ++i) *o++ = kDc6TerminatorByte;
  return static_cast<std::size_t>(o - out);
}

Dc6Image build_dc6_font(const GlyphSheet* sheet, std::int32_t cell_width,
                        std::int32_t cell_height) {
  Dc6Image dc6;
  if (cell_width < 0 || cell_height < 0 ||
      static_cast<std::int64_t>(cell_width) * kSheetCells > sheet->w ||
      static_cast<std::int64_t>(cell_height) * kSheetCells > sheet->h) {
    return dc6;
  }
  // Reserving the worst case for all 256 frames up front means the block never grows in the loop,
  // so `file` stays valid and no write needs a room check.
  const std::size_t frame_capacity =
      kDc6FrameHeaderSize + glyph_runs_capacity(cell_width, cell_height);
  // Reserved, not touched: only the pages actually written become resident.
  if (!reserve_bytes(dc6.bytes, kDc6FirstFrameOffset + kDc6FrameCount * frame_capacity)) {
    return dc6;
  }
  std::uint8_t* file = dc6.bytes.data.get();
  write_dc6_header(file, kDc6FontHeader);

  std::size_t position = kDc6FirstFrameOffset;
  for (std::size_t b = 0; b < kDc6FrameCount; ++b) {
    const std::size_t frame_position = position;
    // The stream is written before its header, because the header needs the stream's length.
    const std::size_t data_start = frame_position + kDc6FrameHeaderSize;
    const std::size_t written = encode_glyph_runs(
        file + data_start, sheet, cell_width * static_cast<std::int32_t>(b % kSheetCells),
        cell_height * static_cast<std::int32_t>(b / kSheetCells), cell_width, cell_height);
    const std::size_t data_end = data_start + written;
    // Tested before data_end is narrowed to int32; the partly built file is dropped, so the caller
    // gets no data.
    if (data_end > INT32_MAX) {  // offsets in the file are int32
      dc6.bytes = OwnedBytes();
      return dc6;
    }
    store_le32(file + kDc6PointerTableOffset + 4 * b, static_cast<std::int32_t>(frame_position));
    Dc6FrameHeader frame = {};
    frame.width = cell_width;
    frame.height = cell_height;
    frame.next_frame_offset = static_cast<std::int32_t>(data_end);
    // The encoder's count includes the terminator, data_length does not: a blank cell 12 rows high
    // writes 15 bytes and gets 12.
    frame.data_length =
        static_cast<std::int32_t>(written) - static_cast<std::int32_t>(kDc6TerminatorSize);
    write_dc6_frame_header(file + frame_position, frame);
    position = data_end;
  }
  // The size in use stays 0 until all frames are in place; the capacity is usually larger than the
  // file.
  dc6.bytes.size = position;
  return dc6;
}

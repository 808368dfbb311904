// The DC6 file layout as this program reads and writes it, its run-stream codes, and a DC6
// file in memory.
#ifndef DEDEVUZ_DC6_DC6_FORMAT_H
#define DEDEVUZ_DC6_DC6_FORMAT_H

// Every number is a little-endian int32 (signed, 32 bits); offsets count from the first byte
// of the file unless said otherwise.
//
//   offset  size  contents
//   0       24    Dc6Header
//   24      1024  frame_pointers: 256 int32, entry i = offset of frame i's Dc6FrameHeader
//   1048    ...   the frames, frame 0 to 255 in order (a reader finds them only through the table)
//
// Dc6Header (24 bytes), as written: 06 00 00 00 01 00 00 00 00 00 00 00 EE EE EE EE
//                                   01 00 00 00 00 01 00 00
//   0  fixed_a               6           not read
//   4  fixed_b               1           not read
//   8  fixed_c               0           not read
//   12 fixed_fill            EE EE EE EE not read
//   16 direction_count       1           a font has exactly 1
//   20 frames_per_direction  256         a font has exactly 256
//
// A frame: Dc6FrameHeader (32 bytes), its run stream (data_length bytes), three 0xEE bytes.
//   0  reserved_a            0           not read
//   4  width                 cell width  every frame of a font has frame 0's value
//   8  height                cell height every frame of a font has frame 0's value
//   12 offset_x              0           a font has 0
//   16 offset_y              0           a font has 0
//   20 reserved_b            0           not read
//   24 next_frame_offset     offset just after this frame's terminator bytes; not read
//   28 data_length           bytes of run stream, code and pixel bytes; terminators excluded
//
// Run stream: the cursor starts at column 0 of the bottom row (height - 1) and moves up.
//   0x80        1000 0000  end of row: column = 0, row = row - 1
//   0x81..0xFF  1nnn nnnn  skip: column += n (1..127 background pixels, left untouched)
//   0x01..0x7F  0nnn nnnn  literal run: the next n bytes are pixel indices, left to right
//   0x00        0000 0000  empty literal run: nothing
// Length rule: a code byte is read only while the count of stream bytes consumed so far is
// below data_length (signed); a literal run whose count byte was read is read whole.

#include <cstddef>
#include <cstdint>

#include "common/byte_order.h"
#include "common/glyph_sheet.h"
#include "common/owned_bytes.h"

constexpr std::size_t kDc6HeaderSize = 24;
constexpr std::size_t kDc6FrameCount = 256;
constexpr std::size_t kDc6PointerTableOffset = kDc6HeaderSize;
constexpr std::size_t kDc6FirstFrameOffset = kDc6PointerTableOffset + 4 * kDc6FrameCount;  // 1048
constexpr std::size_t kDc6FrameHeaderSize = 32;
constexpr std::size_t kDc6TerminatorSize = 3;

// Dc6Header field offsets.
constexpr std::size_t kDc6FixedAOffset = 0;
constexpr std::size_t kDc6FixedBOffset = 4;
constexpr std::size_t kDc6FixedCOffset = 8;
constexpr std::size_t kDc6FixedFillOffset = 12;
constexpr std::size_t kDc6DirectionCountOffset = 16;
constexpr std::size_t kDc6FramesPerDirectionOffset = 20;

// Dc6FrameHeader field offsets, within the frame.
constexpr std::size_t kDc6ReservedAOffset = 0;
constexpr std::size_t kDc6WidthOffset = 4;
constexpr std::size_t kDc6HeightOffset = 8;
constexpr std::size_t kDc6OffsetXOffset = 12;
constexpr std::size_t kDc6OffsetYOffset = 16;
constexpr std::size_t kDc6ReservedBOffset = 20;
constexpr std::size_t kDc6NextFrameOffset = 24;
constexpr std::size_t kDc6DataLengthOffset = 28;

constexpr std::uint8_t kDc6EndOfRow = 0x80;  // 1000 0000
constexpr std::uint8_t kDc6SkipFlag = 0x80;  // 1nnn nnnn with n >= 1: skip n pixels
constexpr std::uint8_t kDc6MaxRun = 0x7F;    // longest skip or literal run, 127 pixels
constexpr std::uint8_t kDc6TerminatorByte = 0xEE;

// The largest file a font within the sheet limits can need; a larger one is refused before it
// is read. A cell holds at most kMaxSheetPixels / 256 = 2^20 pixels, in at most
// kMaxSheetSide / 16 = 4095 rows. Its costliest run stream gives every pixel a code of its own
// and its byte (2 bytes a pixel; this program writes at most 1.5, for glyph and background
// pixels taking turns) and every row an end-of-row code. With a 32-byte header and 3
// terminator bytes for each of the 256 frames, after the header and the table:
// 1048 + 256 * (32 + 2 * 2^20 + 4095 + 3) = 537 929 240 bytes, about 513 MiB.
constexpr std::int64_t kDc6MaxCellPixels = kMaxSheetPixels / (kSheetCells * kSheetCells);
constexpr std::int64_t kDc6MaxCellRows = kMaxSheetSide / kSheetCells;
constexpr std::int64_t kDc6MaxRunStreamBytes = 2 * kDc6MaxCellPixels + kDc6MaxCellRows;
constexpr std::int64_t kDc6MaxFileSize =
    static_cast<std::int64_t>(kDc6FirstFrameOffset) +
    static_cast<std::int64_t>(kDc6FrameCount) *
        (static_cast<std::int64_t>(kDc6FrameHeaderSize + kDc6TerminatorSize) +
         kDc6MaxRunStreamBytes);
static_assert(kDc6MaxFileSize == 537929240, "the figure in the comment above");

struct Dc6Header {
  std::int32_t fixed_a;
  std::int32_t fixed_b;
  std::int32_t fixed_c;
  std::uint8_t fixed_fill[4];
  std::int32_t direction_count;
  std::int32_t frames_per_direction;
};

struct Dc6FrameHeader {
  std::int32_t reserved_a;
  std::int32_t width;
  std::int32_t height;
  std::int32_t offset_x;
  std::int32_t offset_y;
  std::int32_t reserved_b;
  std::int32_t next_frame_offset;
  std::int32_t data_length;
};

// The values every file written by this program carries.
constexpr Dc6Header kDc6FontHeader = {6, 1, 0, {0xEE, 0xEE, 0xEE, 0xEE}, 1, 256};

// The caller has made sure that kDc6HeaderSize bytes lie at p.
inline Dc6Header read_dc6_header(const std::uint8_t* p) {
  Dc6Header h;
  h.fixed_a = load_le32(p + kDc6FixedAOffset);
  h.fixed_b = load_le32(p + kDc6FixedBOffset);
  h.fixed_c = load_le32(p + kDc6FixedCOffset);
  for (std::size_t i = 0; i < 4; ++i) h.fixed_fill[i] = p[kDc6FixedFillOffset + i];
  h.direction_count = load_le32(p + kDc6DirectionCountOffset);
  h.frames_per_direction = load_le32(p + kDc6FramesPerDirectionOffset);
  return h;
}

inline void write_dc6_header(std::uint8_t* p, const Dc6Header& h) {
  store_le32(p + kDc6FixedAOffset, h.fixed_a);
  store_le32(p + kDc6FixedBOffset, h.fixed_b);
  store_le32(p + kDc6FixedCOffset, h.fixed_c);
  for (std::size_t i = 0; i < 4; ++i) p[kDc6FixedFillOffset + i] = h.fixed_fill[i];
  store_le32(p + kDc6DirectionCountOffset, h.direction_count);
  store_le32(p + kDc6FramesPerDirectionOffset, h.frames_per_direction);
}

// The caller has made sure that kDc6FrameHeaderSize bytes lie at p.
inline Dc6FrameHeader read_dc6_frame_header(const std::uint8_t* p) {
  Dc6FrameHeader f;
  f.reserved_a = load_le32(p + kDc6ReservedAOffset);
  f.width = load_le32(p + kDc6WidthOffset);
  f.height = load_le32(p + kDc6HeightOffset);
  f.offset_x = load_le32(p + kDc6OffsetXOffset);
  f.offset_y = load_le32(p + kDc6OffsetYOffset);
  f.reserved_b = load_le32(p + kDc6ReservedBOffset);
  f.next_frame_offset = load_le32(p + kDc6NextFrameOffset);
  f.data_length = load_le32(p + kDc6DataLengthOffset);
  return f;
}

inline void write_dc6_frame_header(std::uint8_t* p, const Dc6FrameHeader& f) {
  store_le32(p + kDc6ReservedAOffset, f.reserved_a);
  store_le32(p + kDc6WidthOffset, f.width);
  store_le32(p + kDc6HeightOffset, f.height);
  store_le32(p + kDc6OffsetXOffset, f.offset_x);
  store_le32(p + kDc6OffsetYOffset, f.offset_y);
  store_le32(p + kDc6ReservedBOffset, f.reserved_b);
  store_le32(p + kDc6NextFrameOffset, f.next_frame_offset);
  store_le32(p + kDc6DataLengthOffset, f.data_length);
}

// A DC6 file's bytes as they were read; null `bytes.data` means there is no image.
struct Dc6Image {
  OwnedBytes bytes;
};

// An image over a copy of the given bytes (for building images in memory); no data when out
// of memory.
inline Dc6Image dc6_image_from_bytes(const std::uint8_t* data, std::size_t size) {
  Dc6Image image;
  if (reserve_bytes(image.bytes, size)) append_bytes(image.bytes, data, size);
  return image;
}

// Offset of frame i's header, from the pointer table (the image holds the table).
inline std::int32_t dc6_frame_pointer(const Dc6Image& image, std::size_t i) {
  return load_le32(image.bytes.data.get() + kDc6PointerTableOffset + 4 * i);
}

#endif  // DEDEVUZ_DC6_DC6_FORMAT_H

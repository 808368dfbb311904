// PNG pictures as glyph sheets: the layout facts the reader and the writer rely on. libspng
// does the reading and writing itself.
#ifndef DEDEVUZ_PNG_PNG_FORMAT_H
#define DEDEVUZ_PNG_PNG_FORMAT_H

// A PNG file is an 8-byte signature, then chunks, each:
//   length  4 bytes, big-endian: bytes of data, at most 2^31 - 1
//   type    4 ASCII letters; bit 5 of the first letter clear (upper case) = critical
//   data    `length` bytes
//   CRC     4 bytes: CRC-32 of the type and the data
// IHDR comes first (13 bytes of data: width 4, height 4, bit depth 1, colour type 1,
// compression method 1, filter method 1, interlace method 1); PLTE, where there is one, and
// tRNS come before the IDAT chunks, which follow one another; IEND (no data) comes last.
// The IDAT chunks' data, joined, is one zlib stream of the filtered scanlines: each row is a
// filter-type byte and the row's samples, packed from each byte's most significant bit when
// a pixel has fewer than 8 bits, two bytes big-endian when a sample has 16.
//
// Colour types and their bit depths:
//   0 grey          1 2 4 8 16     3 indexed (PLTE)   1 2 4 8
//   2 RGB           8 16           4 grey + alpha     8 16
//   6 RGB + alpha   8 16
// Interlace method 1 (Adam7) stores the picture as seven smaller ones, the passes below, one
// after another; pass p holds the pixels x = kAdam7XStart[p] + i * kAdam7XStep[p],
// y = kAdam7YStart[p] + j * kAdam7YStep[p].

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/glyph_sheet.h"

constexpr std::size_t kPngSignatureSize = 8;
constexpr std::uint8_t kPngSignature[kPngSignatureSize] = {0x89, 'P',  'N',  'G',
                                                           '\r', '\n', 0x1A, '\n'};

constexpr int kPngGrey = 0;
constexpr int kPngRgb = 2;
constexpr int kPngIndexed = 3;
constexpr int kPngGreyAlpha = 4;
constexpr int kPngRgbAlpha = 6;

constexpr int kAdam7Passes = 7;
constexpr int kAdam7XStart[kAdam7Passes] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kAdam7XStep[kAdam7Passes] = {8, 8, 4, 4, 2, 2, 1};
constexpr int kAdam7YStart[kAdam7Passes] = {0, 0, 4, 0, 2, 0, 1};
constexpr int kAdam7YStep[kAdam7Passes] = {8, 8, 8, 4, 4, 2, 2};

// The chunks other than the picture's that a reader keeps (text, colour profiles, Exif) are
// bounded, so that what a file can make the program hold stays in proportion to its picture:
// a compressed text or profile inflates to at most kPngChunkLimit bytes, and all the kept
// chunks together hold at most kPngChunkCacheLimit. A real profile or text is a few KiB.
constexpr std::size_t kPngChunkLimit = std::size_t{1} << 20;
constexpr std::size_t kPngChunkCacheLimit = std::size_t{4} << 20;

// The largest file a sheet within the limits can need; a larger one can be refused before it
// is read. The widest pixels are 8 bytes (RGB + alpha, 16 bits a sample): at most
// 8 * kMaxSheetPixels bytes of samples, and a filter byte on each row of each pass (an
// interlaced picture has 15/8 as many rows: fewer than 2 * kMaxSheetSide). A zlib stream that
// stores them as they are adds 5 bytes to each block of 65535, and IDAT chunks of 8 KiB (the
// size encoders write) 12 bytes to each; 16 MiB more for the other chunks: 2 167 701 715 bytes
// in all, a little over 2 GiB.
constexpr std::int64_t kPngMaxFilteredSize = 8 * kMaxSheetPixels + 2 * kMaxSheetSide;
constexpr std::int64_t kPngMaxFileSize =
    kPngMaxFilteredSize + 5 * (kPngMaxFilteredSize / 65535 + 1) + 6 +
    12 * (kPngMaxFilteredSize / 8192 + 1) + (std::int64_t{16} << 20);
static_assert(kPngMaxFileSize == 2167701715, "the figure in the comment above");

enum class PngKind {
  refused,  // not a PNG that can be read as a sheet
  indexed,  // colour type 3: palette indices of 1, 2, 4 or 8 bits
  colour,   // grey, grey + alpha, RGB or RGB + alpha, to bring back to indices
};

// What the header says. Every field but `kind` is set only when the picture is not refused.
struct PngForm {
  PngKind kind = PngKind::refused;
  int width = 0;
  int height = 0;
  int bit_depth = 0;    // bits a sample (an index, for colour type 3)
  int colour_type = 0;  // kPngGrey ... kPngRgbAlpha
  bool interlaced = false;
};

// True when the data begins with the PNG signature.
inline bool is_png(const std::uint8_t* data, std::size_t size) {
  return size >= kPngSignatureSize && std::memcmp(data, kPngSignature, kPngSignatureSize) == 0;
}

// Samples a pixel holds in colour type `colour_type`: 1 to 4.
inline int png_channels(int colour_type) {
  switch (colour_type) {
    case kPngGreyAlpha:
      return 2;
    case kPngRgb:
      return 3;
    case kPngRgbAlpha:
      return 4;
    default:  // grey, indexed
      return 1;
  }
}

// The bytes of the zlib stream's content for the picture: each row of each pass that has
// pixels, filter byte and samples. At most kPngMaxFilteredSize for a form that passed
// check_png_header.
inline std::int64_t png_filtered_size(const PngForm& form) {
  const std::int64_t bits_per_pixel = std::int64_t{png_channels(form.colour_type)} * form.bit_depth;
  const auto pass_size = [&](std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0) return std::int64_t{0};
    return height * (1 + (width * bits_per_pixel + 7) / 8);
  };
  if (!form.interlaced) return pass_size(form.width, form.height);
  std::int64_t size = 0;
  for (int p = 0; p < kAdam7Passes; ++p) {
    size += pass_size((form.width - kAdam7XStart[p] + kAdam7XStep[p] - 1) / kAdam7XStep[p],
                      (form.height - kAdam7YStart[p] + kAdam7YStep[p] - 1) / kAdam7YStep[p]);
  }
  return size;
}

#endif  // DEDEVUZ_PNG_PNG_FORMAT_H

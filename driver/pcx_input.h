// Reading a PCX picture: its form is checked in memory first, then it is decoded, by the
// graphics library for the one form the library reads faithfully and by pcx_index_decoder for
// the other forms of palette indices.
#ifndef DEDEVUZ_DRIVER_PCX_INPUT_H
#define DEDEVUZ_DRIVER_PCX_INPUT_H

#include <allegro.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "dc6/glyph_sheet.h"

// Shared with the decoders: the picture data starts after a 128-byte header, and in run-length
// data a byte 11nn nnnn repeats the next byte nn nnnn (0 to 63) times; any other is one byte.
constexpr std::size_t kPcxHeaderSize = 128;
constexpr std::uint8_t kPcxRunFlag = 0xC0;
constexpr std::uint8_t kPcxRunCount = 0x3F;

enum class PcxKind {
  refused,           // not a picture that can be read pixel for pixel
  indexed,           // palette indices: 1, 2, 4 or 8 bits in one plane, or 1 bit in 2 to 4
  truecolour,        // 8 bits in three planes (24-bit colour)
  truecolour_alpha,  // 8 bits in four planes (32-bit colour: red, green, blue, alpha)
};

// What the pre-check found. Every field but `kind` is set only when the picture is not refused.
struct PcxForm {
  PcxKind kind = PcxKind::refused;
  int width = 0;
  int height = 0;
  int bits = 0;             // bits per pixel in each plane
  int planes = 0;           // plane p holds bits p * bits to (p + 1) * bits - 1 of an index
  int bytes_per_line = 0;   // of one plane, padding included
  bool run_length = false;  // encoding byte other than 0; 0 means lines stored as they are
};

// The one form the library's reader decodes as it is stored: 8 bits, one plane, run-length.
inline bool read_by_library(const PcxForm& form) {
  return form.bits == 8 && form.planes == 1 && form.run_length;
}

// Decides, from the bytes alone, whether and how the picture can be read pixel for pixel: a
// known form (see PcxKind), both sides positive, at most kMaxSheetPixels pixels, enough bytes
// per line for the width (bytes_per_line * 8 >= width * bits), and every line's data in the
// file: stored lines whole, or run-length data where no run crosses the end of a line (a line
// is bytes_per_line * planes bytes). When the file ends in a 256-colour palette (byte 0x0C
// 769 bytes before the end), no line may need a byte of it.
PcxForm check_pcx_bytes(const std::uint8_t* data, std::size_t size);

// Decodes bytes that check_pcx_bytes found `indexed` (as `form`) into a new 8-bit bitmap of
// the indices, never touching the file system. The sheet's palette is not read: a font holds
// indices only. Null when no bitmap could be made.
BitmapPtr decode_pcx_bytes(const std::uint8_t* data, std::size_t size, const PcxForm& form);

#endif  // DEDEVUZ_DRIVER_PCX_INPUT_H

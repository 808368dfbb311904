// Which PCX pictures can be read pixel for pixel, and in which form: decided from the bytes
// alone, before anything is decoded. The readers trust what this answers.
#ifndef DEDEVUZ_DRIVER_PCX_FORM_H
#define DEDEVUZ_DRIVER_PCX_FORM_H

#include <cstddef>
#include <cstdint>

#include "driver/pcx_format.h"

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

#endif  // DEDEVUZ_DRIVER_PCX_FORM_H

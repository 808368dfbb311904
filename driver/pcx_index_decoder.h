// Decoding the PCX forms of palette indices that the graphics library does not read as they
// are stored: 8 bits in one plane stored without run-length coding, 1, 2 or 4 bits packed in
// one plane, and 1 bit in 2 to 4 planes, each stored or run-length coded.
#ifndef DEDEVUZ_DRIVER_PCX_INDEX_DECODER_H
#define DEDEVUZ_DRIVER_PCX_INDEX_DECODER_H

#include <cstddef>
#include <cstdint>

#include "dc6/glyph_sheet.h"
#include "driver/pcx_form.h"

// Decodes the lines of a picture that check_pcx_bytes found `indexed`, as `form` describes
// them, into a new 8-bit bitmap (the current colour depth must be 8). In one plane, pixel x
// takes `bits` bits from bit x * bits of its line, counted from each byte's most significant
// bit; in several planes of 1 bit, plane p gives bit p of the index. Padding after the width
// is ignored. Null when the bitmap cannot be made.
BitmapPtr decode_pcx_indices(const std::uint8_t* data, std::size_t size, const PcxForm& form);

#endif  // DEDEVUZ_DRIVER_PCX_INDEX_DECODER_H

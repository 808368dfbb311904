// Reading a PCX picture of palette indices into an 8-bit bitmap: the graphics library decodes
// the one form it reads as stored (8 bits, one plane, run-length coded), pcx_index_decoder
// the others.
#ifndef DEDEVUZ_DRIVER_PCX_READER_H
#define DEDEVUZ_DRIVER_PCX_READER_H

#include <cstddef>
#include <cstdint>

#include "dc6/glyph_sheet.h"
#include "driver/pcx_form.h"

// Decodes bytes that check_pcx_bytes found `indexed` (as `form`) into a new 8-bit bitmap of
// the indices, never touching the file system. The sheet's palette is not read: a font holds
// indices only. Null when no bitmap could be made.
BitmapPtr decode_pcx_bytes(const std::uint8_t* data, std::size_t size, const PcxForm& form);

#endif  // DEDEVUZ_DRIVER_PCX_READER_H

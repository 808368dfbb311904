// Reading a PCX picture: checked in memory first, then decoded by the graphics library.
#ifndef DEDEVUZ_DRIVER_PCX_INPUT_H
#define DEDEVUZ_DRIVER_PCX_INPUT_H

#include <allegro.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "dc6/glyph_sheet.h"

enum class PcxKind {
  refused,     // not a picture the library can load faithfully
  indexed,     // 8 bits per pixel, one plane
  truecolour,  // 8 bits per pixel, three planes (24-bit colour)
};

// Decides, from the bytes alone, whether the library's PCX reader can decode the picture
// completely: 8 bits per plane with 1 or 3 planes, both sides positive, at most 2^31 - 1
// pixels, at least as many bytes per line as pixels, and run-length data for every line.
PcxKind check_pcx_bytes(const std::uint8_t* data, std::size_t size);

// Decodes checked bytes with the library's reader (never touching the file system), filling
// `palette`. Null when the library refuses them.
BitmapPtr decode_pcx_bytes(const std::uint8_t* data, std::size_t size, PALETTE palette);

#endif  // DEDEVUZ_DRIVER_PCX_INPUT_H

// What the command line takes from the graphics library: its start, and the decoding of the one
// form of PCX picture the library reads as stored (8 bits, one plane, run-length coded). The
// build links one of two files: pcx_library_allegro.cpp, over the library, for the command
// line; pcx_library_own.cpp, this program's own decoder and no library, for the web page.
#ifndef DEDEVUZ_PCX_PCX_LIBRARY_H
#define DEDEVUZ_PCX_PCX_LIBRARY_H

#include <cstddef>
#include <cstdint>

#include "common/glyph_sheet.h"
#include "pcx/pcx_format.h"

// Starts the graphics library with its display-less system driver (no window, no console, no
// X server needed) and sets the pixel depth to 8. False when the library cannot start; true
// at once where no library is linked.
bool start_graphics_library();

// Decodes the picture of a whole PCX file that check_pcx_header found of that form (as `form`),
// whose every line lies within its data (no run crossing a line's end). Null when the picture
// cannot be held.
GlyphSheetPtr decode_pcx_by_library(const std::uint8_t* data, std::size_t size,
                                    const PcxForm& form);

#endif  // DEDEVUZ_PCX_PCX_LIBRARY_H

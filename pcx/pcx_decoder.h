// Reading a PCX picture from bytes in memory: the form its header gives, its indices or its
// colours, and the palette it carries.
#ifndef DEDEVUZ_PCX_PCX_DECODER_H
#define DEDEVUZ_PCX_PCX_DECODER_H

// Which pictures can be read, and in which form, is decided from the 128-byte header alone.
// The picture data is walked once, by the decoder, which refuses data that does not fit.
// The one form the graphics library reads as stored (8 bits, one plane, run-length coded) is
// decoded by pcx_library.h's decode_pcx_by_library (the library's reader in the command line),
// and the others by this reader.

#include <cstddef>
#include <cstdint>

#include "common/glyph_sheet.h"
#include "pcx/pcx_colour_map.h"
#include "pcx/pcx_format.h"

// The one form the graphics library's reader decodes as it is stored: 8 bits, one plane,
// run-length coded.
inline bool read_by_library(const PcxForm& form) {
  return form.bits == 8 && form.planes == 1 && form.run_length;
}

// Decides from the header whether and how the picture can be read: a known form (see
// PcxKind), both sides from 1 to kMaxSheetSide pixels, at most kMaxSheetPixels pixels, and
// enough bytes per line for the width (bytes_per_line * 8 >= width * bits). A refused form
// says why in its `refusal`.
PcxForm check_pcx_header(const std::uint8_t* data, std::size_t size);

// Where the picture data ends: before the 256-colour palette where an 8-bit picture of one
// plane ends in one (0x0C 769 bytes before the end of the file); the end of the file for
// every other form, which carries no such palette.
std::size_t pcx_data_end(const std::uint8_t* data, std::size_t size, const PcxForm& form);

// Reads a whole PCX file. `refused`, with the reason, when the header is not one
// check_pcx_header passes, or when the data does not hold every line (stored lines whole, or
// run-length data where no run crosses the end of a line, a line being bytes_per_line * planes
// bytes), or when the picture cannot be held. Colour pictures come back with their kind and no
// picture. The sheet's palette is not read: a font holds indices only. The graphics library
// has been started (start_graphics_library).
PcxPicture read_pcx_picture(const std::uint8_t* data, std::size_t size);

// Decodes the lines of a picture whose header check_pcx_header found `indexed` (as `form`)
// into a new 8-bit picture, walking the data once. In one plane, pixel x takes `bits` bits from
// bit x * bits of its line, counted from each byte's most significant bit; in several planes
// of 1 bit, plane p gives bit p of the index. Padding after the width is ignored. Refused, with
// the reason, when the data does not fit (as above) or the picture cannot be held.
PcxPicture decode_pcx_indices(const std::uint8_t* data, std::size_t size, const PcxForm& form);

// Takes row `y` of a colour picture: `width` red-green-blue triples.
using PcxColourRowSink = void (*)(void* target, int y, const std::uint8_t* rgb, int width);

// Decodes the lines of a picture whose header check_pcx_header found `truecolour` or
// `truecolour_alpha` (as `form`), walking the data once and handing each row, from the top,
// to `sink`; each line holds the red plane, then the green, the blue (and the alpha, which is
// dropped), each bytes_per_line long. Answers why the data does not hold every line (as
// read_pcx_picture requires; the rows before that have been handed on), or problem none.
PcxRefusal decode_pcx_colours(const std::uint8_t* data, std::size_t size, const PcxForm& form,
                              PcxColourRowSink sink, void* target);

// Decodes a colour picture (24-bit, or 32-bit whose alpha is dropped; `form` as
// check_pcx_header found it) line by line into an 8-bit picture of the indices of `palette`,
// each pixel taking the lowest index of its colour (see pcx_colour_map.h). The data is walked to
// its end even after a missing colour, so that a picture whose data is cut is `refused`
// whatever its colours.
ColourMapping map_pcx_colours(const std::uint8_t* data, std::size_t size, const PcxForm& form,
                              const PaletteColours& palette);

// The palette of a picture of palette indices (`form` as check_pcx_header found it): for 8
// bits in one plane, the 256 colours after the data, when the file ends in them (see
// pcx_data_end); for the forms of up to 4 bits, the 16 colours of the header. False for an
// 8-bit picture without them, and for every other kind of picture.
bool pcx_palette(const std::uint8_t* data, std::size_t size, const PcxForm& form, PcxPalette& out);

#endif  // DEDEVUZ_PCX_PCX_DECODER_H

// Coding a glyph sheet as a PNG through libspng: 8-bit indices (colour type 3), not
// interlaced, a PLTE of all 256 colours.
#ifndef DEDEVUZ_PNG_PNG_ENCODER_H
#define DEDEVUZ_PNG_PNG_ENCODER_H

// No chunk but IHDR, PLTE, IDAT and IEND (no tRNS: index 0 stays an opaque colour; no gamma,
// colour space, text or time). The zlib and filter settings are fixed, so that one sheet gives
// the same bytes on every run and every system.

#include <cstddef>
#include <cstdint>

#include "common/glyph_sheet.h"
#include "common/owned_bytes.h"
#include "pcx/pcx_format.h"

// Takes the next `size` bytes of the picture; false when it could not. (The PCX writer's sink
// has the same form, so one sink serves both.)
using PngSink = bool (*)(void* target, const std::uint8_t* bytes, std::size_t size);

// Streams the PNG of `sheet` with `colours` as its PLTE (entry i at 3 * i; for a sheet as the
// PCX writer colours it, read_palette's) to `sink`, a row coded at a time, in blocks of at
// most 8 KiB: the picture is never held whole. False when libspng reports a failure (out of
// memory) or the sink refuses a block.
bool stream_sheet_png(const GlyphSheet* sheet, const PaletteColours& colours, PngSink sink,
                      void* target);

// The same picture as bytes in `out`. False when libspng reports a failure or memory runs out.
bool encode_sheet_png(const GlyphSheet* sheet, const PaletteColours& colours, OwnedBytes& out);

#endif  // DEDEVUZ_PNG_PNG_ENCODER_H

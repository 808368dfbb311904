// Coding a glyph sheet as a PCX picture, memory to memory: the bytes the graphics library's
// save_pcx writes for an 8-bit bitmap.
#ifndef DEDEVUZ_PCX_PCX_ENCODER_H
#define DEDEVUZ_PCX_PCX_ENCODER_H

// What that writer puts down, and so this one:
//   header   manufacturer 10, version 5, encoding 1, 8 bits a pixel; xmin = ymin = 0,
//            xmax = width - 1, ymax = height - 1; 320 and 200 as the resolution; the first 16
//            palette colours; a reserved 0; 1 plane; bytes per line = width (no padding byte,
//            even for an odd width); palette type 1; width and height again as the screen
//            size; 54 bytes of 0
//   lines    from the top, each coded on its own (no run crosses a line's end): a run of n
//            equal bytes, n from 2 to 63, as 0xC0 | n and the byte; a single byte below 0xC0
//            as itself, one from 0xC0 up as 0xC1 and the byte
//   palette  0x0C, then the 256 colours as red-green-blue bytes
// The library keeps six bits a channel and widens them on the way out (pcx_channel_of); the
// colours given here are already the widened ones, and are written as they are.

#include <cstddef>
#include <cstdint>

#include "common/glyph_sheet.h"
#include "common/owned_bytes.h"
#include "pcx/pcx_format.h"

// Takes the next `size` bytes of the picture; false when it could not.
using PcxSink = bool (*)(void* target, const std::uint8_t* bytes, std::size_t size);

// Largest block handed to the sink.
constexpr std::size_t kPcxWriterBlockSize = std::size_t{1} << 16;

// Streams the picture of `sheet` with `colours` to `sink`, in blocks of up to 64 KiB. False
// when a side of the sheet lies outside 1 to 65535 or the sink refuses a block (nothing more
// is handed on after a refusal).
bool stream_sheet_pcx(const GlyphSheet* sheet, const PaletteColours& colours, PcxSink sink,
                      void* target);

// The same picture as bytes appended to `out`. False when the size is out of range or memory
// runs out.
bool encode_sheet_pcx(const GlyphSheet* sheet, const PaletteColours& colours, OwnedBytes& out);

#endif  // DEDEVUZ_PCX_PCX_ENCODER_H

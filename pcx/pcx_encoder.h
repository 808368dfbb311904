// Coding a glyph sheet as a PCX picture through the graphics library's writer: 8 bits, one
// plane, run-length coded, then the 256-colour palette.
#ifndef DEDEVUZ_PCX_PCX_ENCODER_H
#define DEDEVUZ_PCX_PCX_ENCODER_H

#include <allegro.h>

#include <cstddef>
#include <cstdint>

#include "common/glyph_sheet.h"
#include "common/owned_bytes.h"

// Takes the next `size` bytes of the picture; false when it could not.
using PcxSink = bool (*)(void* target, const std::uint8_t* bytes, std::size_t size);

// Streams the library's picture of `sheet` with `palette` to `sink`, in blocks of up to
// 64 KiB. False when the library reports a failure or the sink refuses a block.
bool stream_sheet_pcx(GlyphSheet* sheet, const PALETTE palette, PcxSink sink, void* target);

// The same picture as bytes in `out`. False when the library reports a failure or memory
// runs out.
bool encode_sheet_pcx(GlyphSheet* sheet, const PALETTE palette, OwnedBytes& out);

#endif  // DEDEVUZ_PCX_PCX_ENCODER_H

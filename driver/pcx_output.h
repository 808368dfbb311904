// Writing a glyph sheet as a PCX picture, through the graphics library, into memory.
#ifndef DEDEVUZ_DRIVER_PCX_OUTPUT_H
#define DEDEVUZ_DRIVER_PCX_OUTPUT_H

#include <allegro.h>

#include "dc6/glyph_sheet.h"
#include "dc6/owned_bytes.h"

// The library's 8-bit PCX picture of `sheet` with `palette`, as bytes in `out`. False when
// the library reports a failure or memory runs out.
bool encode_sheet_pcx(GlyphSheet* sheet, const PALETTE palette, OwnedBytes& out);

#endif  // DEDEVUZ_DRIVER_PCX_OUTPUT_H

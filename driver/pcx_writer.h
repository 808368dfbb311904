// Writing a glyph sheet as a PCX picture through the graphics library's writer.
#ifndef DEDEVUZ_DRIVER_PCX_WRITER_H
#define DEDEVUZ_DRIVER_PCX_WRITER_H

#include <allegro.h>

#include "dc6/glyph_sheet.h"
#include "files/output_file.h"
#include "files/owned_bytes.h"

// Streams the library's 8-bit PCX picture of `sheet` with `palette` into `file`, through a
// small buffer. False when the library reports a failure or a write fails.
bool write_sheet_pcx(GlyphSheet* sheet, const PALETTE palette, OutputFile& file);

// The same picture as bytes in `out`. False when the library reports a failure or memory
// runs out.
bool encode_sheet_pcx(GlyphSheet* sheet, const PALETTE palette, OwnedBytes& out);

#endif  // DEDEVUZ_DRIVER_PCX_WRITER_H

// The graphics library's own PCX writer, save_pcx: the reference that this program's PCX writer
// matches byte for byte.
#ifndef DEDEVUZ_TESTS_LIBRARY_PCX_H
#define DEDEVUZ_TESTS_LIBRARY_PCX_H

#include "common/glyph_sheet.h"
#include "tests/plain_codecs.h"

// The bytes save_pcx writes for a copy of `sheet` in a library bitmap, with the palette as the
// library holds one: red, green and blue of entry i at 3 * i, six bits a channel (0 to 63), 768
// bytes. Empty when the library fails.
Bytes library_pcx_bytes(const GlyphSheet* sheet, const Bytes& six_bit_palette);

#endif  // DEDEVUZ_TESTS_LIBRARY_PCX_H

// Drawing a DC6 font onto a new glyph sheet.
#ifndef DEDEVUZ_DC6_DC6_DECODER_H
#define DEDEVUZ_DC6_DC6_DECODER_H

#include <cstdint>

#include "common/glyph_sheet.h"
#include "dc6/dc6_check.h"

// Draws the 256 frames of a font that has passed check_dc6_font onto a new sheet of 16 x 16
// cells of frame 0's size, every pixel 0 before drawing; frame i goes into cell i. Null when
// the sheet cannot be held (see sheet_size_fits; then nothing is allocated) or created.
GlyphSheetPtr dc6_font_to_sheet(const Dc6Image& image);

// Draws one run stream from (cell_left_x, cell_bottom_y) upward, by the length rule. Nothing
// keeps the cursor inside the cell: pixels that fall outside the sheet are dropped. The
// caller has made sure the stream lies within its buffer (check_dc6_font does).
void decode_dc6_frame(const std::uint8_t* stream, GlyphSheet* sheet, std::int32_t data_length,
                      std::int32_t cell_left_x, std::int32_t cell_bottom_y);

#endif  // DEDEVUZ_DC6_DC6_DECODER_H

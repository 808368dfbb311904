// Turning a glyph sheet into a DC6 font in memory: each cell's run stream, and the whole file.
#ifndef DEDEVUZ_DC6_DC6_ENCODER_H
#define DEDEVUZ_DC6_DC6_ENCODER_H

#include <cstddef>
#include <cstdint>

#include "common/glyph_sheet.h"
#include "dc6/dc6_format.h"

// Bytes that encode_glyph_runs may write for a width x height cell, at most.
std::size_t glyph_runs_capacity(std::int32_t width, std::int32_t height);

// Writes to `out` the run stream of the width x height cell whose top-left pixel is (x, y),
// bottom row first, then the three terminator bytes; answers the count of bytes written.
// `out` has room for glyph_runs_capacity(width, height) bytes. A cell that does not lie
// wholly inside the sheet writes nothing and answers 0.
std::size_t encode_glyph_runs(std::uint8_t* out, const GlyphSheet* sheet, std::int32_t x,
                              std::int32_t y, std::int32_t width, std::int32_t height);

// The whole DC6 font of a sheet of 16 x 16 cells of cell_width x cell_height pixels, in
// memory. No data when the sheet is smaller than its cells say, when memory runs out, or
// when the file would be too large for its 32-bit offsets.
Dc6Image build_dc6_font(const GlyphSheet* sheet, std::int32_t cell_width, std::int32_t cell_height);

#endif  // DEDEVUZ_DC6_DC6_ENCODER_H

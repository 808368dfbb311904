// The two runs, one for each direction.
#ifndef DEDEVUZ_DRIVER_RUNS_H
#define DEDEVUZ_DRIVER_RUNS_H

#include <string>

#include "driver/conversion.h"

// DC6 font to glyph sheet, coloured from the palette file: PCX, or PNG with options.png.
int run_font_to_sheet(const std::string& input_name, const ConversionOptions& options,
                      ConversionIo& io, Messages& messages);

// Glyph sheet to DC6 font: a file that begins with the PNG signature is read as a PNG sheet,
// any other as a PCX one. The palette file, when it can be read, brings a colour picture back
// to indices, and shows the sheets whose palette an editor has renumbered (a warning; the font
// keeps the indices all the same). With options.by_colour an indexed sheet (PCX or PNG) is brought
// back to the palette file's indices by the colours its own palette gives them.
int run_sheet_to_font(const std::string& input_name, const ConversionOptions& options,
                      ConversionIo& io, Messages& messages);

#endif  // DEDEVUZ_DRIVER_RUNS_H

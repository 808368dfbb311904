// The conversion driver: one run converts the file named by the one argument, in the
// direction its name selects, and answers the exit status.
#ifndef DEDEVUZ_DRIVER_CONVERTER_H
#define DEDEVUZ_DRIVER_CONVERTER_H

#include <cstdint>
#include <string>

#include "dc6/glyph_sheet.h"

// True when the name contains ".dc6", letters in any case: the font-to-sheet direction.
bool names_dc6_font(const std::string& name);

// The output name: the input with the last four characters of its file-name part (after the
// last '/') replaced by `extension` (four characters); a file-name part shorter than four
// characters gets the extension appended.
std::string make_output_name(const std::string& input_name, const char* extension);

// Stores the picture's width / 16 and height / 16 in the outputs and answers whether both
// sides are multiples of 16.
bool check_sheet_font(const GlyphSheet* picture, std::int32_t& cell_width,
                      std::int32_t& cell_height);

// PCX glyph sheet to DC6 font; every message goes to standard output or standard error.
int run_sheet_to_font(const std::string& input_name);

// DC6 font to PCX glyph sheet, coloured from the palette file beside the executable.
int run_font_to_sheet(const std::string& input_name, const char* program_path);

// The whole run once the message files are open and the graphics library has started.
int run_converter(int argc, char** argv);

#endif  // DEDEVUZ_DRIVER_CONVERTER_H

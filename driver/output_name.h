// Names: which direction a name selects, and the output's name beside the input.
#ifndef DEDEVUZ_DRIVER_OUTPUT_NAME_H
#define DEDEVUZ_DRIVER_OUTPUT_NAME_H

#include <string>

// The two picture formats of a glyph sheet. A font becomes a PCX sheet unless a PNG one is
// asked for; a sheet is read as PNG when its file begins with the PNG signature.
enum class SheetFormat { pcx, png };

// The extension of a sheet's file, as the output's name and the messages give it: ".pcx" or
// ".png".
const char* sheet_extension(SheetFormat format);

// True when the file-name part of the name (system/files.h) contains ".dc6", letters in
// any case: the font-to-sheet direction.
bool names_dc6_font(const std::string& name);

// The output name: the input with the last four characters of its file-name part (after the
// directory part) replaced by `extension` (".pcx", ".png", ".dc6", ".tbl", or ".tbl.txt" for a
// width table's text); a file-name part shorter than four characters gets the extension
// appended. Where the file-name part is valid UTF-8 its characters are code points (fonté gives
// f.dc6), elsewhere bytes. `extension` is lower case; it is put in upper case when the
// characters it replaces (for a short name, the whole file-name part) hold an upper-case ASCII
// letter and no lower-case one.
std::string make_output_name(const std::string& input_name, const char* extension);

#endif  // DEDEVUZ_DRIVER_OUTPUT_NAME_H

// A font's width table carried along by the runs: as a text beside the sheet made from the
// font, and from that text back to a table beside the font made from the sheet.
//
//   font16.dc6 + font16.tbl  ->  font16.pcx + font16.tbl.txt
//   font16.pcx + font16.tbl.txt (+ the old font16.tbl)  ->  font16.dc6 + font16.tbl
//
// and the same with font16.png for a PNG sheet.
//
// The table's name is the font's with its last four characters replaced by ".tbl", the text's
// the sheet's with them replaced by ".tbl.txt", in the case of the characters replaced
// (make_output_name). Without a table (or a text) a run is as it would be without this.
#ifndef DEDEVUZ_DRIVER_WIDTH_TABLES_H
#define DEDEVUZ_DRIVER_WIDTH_TABLES_H

#include <cstdint>
#include <string>

#include "common/glyph_sheet.h"
#include "driver/conversion.h"

// The largest text read: far beyond a table of 65 535 records written out (4 MB), comments and
// all.
constexpr std::int64_t kWidthTableTextMaxFileSize = std::int64_t{16} << 20;

// Font to sheet, once the sheet `sheet_name` is written from the font `font_name`: when the
// font has a width table beside it, the table's text beside the sheet, written all or
// nothing, with the warnings about the table (`sheet` gives the glyphs' ink: cells of
// cell_width x cell_height). Answers the status: 0 without a table, or with its text written;
// 1, the message said and the text not written, when the table is refused or cannot be read
// or the text cannot be written.
int carry_width_table_to_sheet(ConversionIo& io, const std::string& font_name,
                               const std::string& sheet_name, const GlyphSheet* sheet,
                               std::int32_t cell_width, std::int32_t cell_height,
                               Messages& messages);

// Sheet to font, once the font `font_name` is written from the sheet `sheet_name`: when a
// table's text lies beside the sheet, the table beside the font, written all or nothing: the
// old table there patched with the text's values (every other byte kept), or a table from
// the text alone where there is none. Widths written `auto` are measured on `sheet`.
// Answers the status as above: 1, the old table left as it is, when the text or the old table
// is refused or cannot be read, or the table cannot be written.
int carry_width_table_to_font(ConversionIo& io, const std::string& sheet_name,
                              const std::string& font_name, const GlyphSheet* sheet,
                              std::int32_t cell_width, std::int32_t cell_height,
                              Messages& messages);

#endif  // DEDEVUZ_DRIVER_WIDTH_TABLES_H

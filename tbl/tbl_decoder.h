// Reading a width table from its bytes, with the checks on it: the refusals that keep a table
// from being used, and the warnings about values that text would be laid out badly with.
#ifndef DEDEVUZ_TBL_TBL_DECODER_H
#define DEDEVUZ_TBL_TBL_DECODER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/glyph_sheet.h"
#include "tbl/tbl_format.h"

enum class WidthTableIssue {
  none,
  // Refusals: the table is not used.
  bad_size,          // value: the file's size, not 12 plus a multiple of 14
  bad_signature,     // value: bytes 0 to 3 as a little-endian number
  bad_version,       // value: the version
  count_disagrees,   // value: the header's record count; limit: the records the file holds
  zero_line_height,  // (the line height is 0)
  frame_past_font,   // record; value: the frame; limit: the font's 256 frames
  // Warnings: the table is used as it is.
  width_wider_than_cell,   // record; value: the width; limit: the cell width
  zero_width_with_ink,     // record; value: the frame, whose cell has ink
  code_not_index,          // record; value: the code
  height_not_line_height,  // record; value: the height; limit: the line height
  // Record 0 advances by nothing (width 0), or there is no record: codes without a record of
  // their own fall back to it. record: 0, or -1 when the table has no record at all.
  empty_record_0,
};

// One thing a check found, naming the field's record (-1 for the header or the whole file).
struct WidthTableFinding {
  WidthTableIssue issue = WidthTableIssue::none;
  int record = -1;
  std::int64_t value = 0;
  std::int64_t limit = 0;
};

struct WidthTableReading {
  WidthTableFinding refusal;  // issue none when the table was read
  WidthTable table;           // every byte of it, when it was read
};

inline bool width_table_refused(const WidthTableReading& reading) {
  return reading.refusal.issue != WidthTableIssue::none;
}

// Reads a table's bytes. Refused, with the first refusal in file order, unless the size is 12
// plus a multiple of 14, the signature "Woo!", the version 1, the record count that of the
// records the size holds, the line height 1 or more and every frame below 256.
WidthTableReading read_width_table(const std::uint8_t* data, std::size_t size);

// The warnings that need only the table, in record order: an empty record 0 (see
// empty_record_0), a code other than its record's index, a height other than the line height.
std::vector<WidthTableFinding> width_table_warnings(const WidthTable& table);

// The warnings that need the glyphs, in record order: a width larger than the cell, a width
// of 0 for a frame whose cell on `sheet` (16 x 16 cells of the given size) has ink.
std::vector<WidthTableFinding> width_table_ink_warnings(const WidthTable& table,
                                                        const GlyphSheet* sheet, int cell_width,
                                                        int cell_height);

// The columns that cell `cell` of the sheet spans from its left edge to its last column with
// a pixel other than 0, that column included; 0 for an empty cell (or one off the sheet).
int glyph_ink_width(const GlyphSheet* sheet, int cell_width, int cell_height, int cell);

#endif  // DEDEVUZ_TBL_TBL_DECODER_H

// The text form of a width table (NAME.tbl.txt), for editing in any text editor: writing it
// from a table, and reading it back.
#ifndef DEDEVUZ_TBL_TBL_TEXT_H
#define DEDEVUZ_TBL_TBL_TEXT_H

// The text is UTF-8 (plain ASCII but for the characters shown), written with LF line ends;
// CRLF, a leading byte order mark, tabs and blank lines are taken too. A line whose first
// character (after blanks) is '#' is a comment, and so is the rest of a line after the values
// from a '#' on. Header lines, in any order, each at most once:
//
//   version 1                 always 1; may be left out
//   records 256               the number of records: lines 0 to 255 must follow
//   line-height 16            1 to 255
//   unknown 00 00 00          header bytes 6, 7 and 11 in hex; may be left out
//
// Then one line a record, in any order, each record once:
//
//   index  code  [character]  width  height  frame  [unknown]
//   65     U+0041  'A'        8      16      65     00 01 00 00 00 00 00 00
//
//   index      0 to records - 1
//   code       U+ and 1 to 4 hex digits
//   character  the code's character between single quotes (''' for the quote itself), shown
//              where it is printable; for reading only, never read back (one byte of
//              another encoding is taken too)
//   width      0 to 255, or auto: the ink width of the frame's cell (see glyph_ink_width)
//   height     0 to 255
//   frame      0 to 255, the font's frame
//   unknown    record bytes +2 +5 +6 +7 +10 +11 +12 +13 in hex, all eight or none
//
// Whatever the text leaves out is kept from the table it patches (tbl_encoder.h).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/glyph_sheet.h"
#include "tbl/tbl_format.h"

// The text of a table: every field of it, the records in file order (their count is that of
// `table.records`).
std::string width_table_text(const WidthTable& table);

// A record line as it was read.
struct WidthTableTextRecord {
  WidthTableRecord fields;     // code, width, height and frame; the unknown bytes if given
  bool width_auto = false;     // written `auto`: fields.width is set by resolve_auto_widths
  bool unknown_given = false;  // the line gives the unknown bytes
  int line = 0;                // its line in the text, from 1
};

// What a text says.
struct WidthTableText {
  std::uint16_t record_count = 0;
  std::uint8_t line_height = 0;
  bool header_unknown_given = false;
  std::array<std::uint8_t, 2> header_unknown_6{};  // header bytes 6 and 7
  std::uint8_t header_unknown_11 = 0;
  std::vector<WidthTableTextRecord> records;  // record i at index i, record_count of them
};

enum class WidthTableTextIssue {
  none,
  utf16,              // line 1: the text is UTF-16, not UTF-8
  not_a_line,         // found: the first word, neither a number nor a header word
  value_missing,      // field: the value the line ends before
  value_malformed,    // field; found: what stands in its place
  byte_count,         // field "unknown"; value: the bytes given; limit: the bytes it has
  extra_text,         // found: what follows the line's last value
  out_of_range,       // field; found: the value as written; value; low to limit
  auto_too_wide,      // field "width"; value: the ink width, over 255
  header_doubled,     // field; other_line: where it was given first
  header_missing,     // field: "records" or "line-height" (no line)
  record_past_count,  // record; limit: the record count
  record_doubled,     // record; other_line: where it was given first
  // record, the first one missing; other_record: the nearest record that is there, on `line`
  // (none, and line 0, when no record is); the missing one goes before it or after it.
  record_missing,
};

// Why a text was refused. Texts quoted from the file (`found`) are cut short and every byte
// that is not printable ASCII is shown as \xHH, so that they can go into a message as they are.
struct WidthTableTextError {
  WidthTableTextIssue issue = WidthTableTextIssue::none;
  int line = 0;       // from 1; 0 when no one line is at fault
  std::string field;  // "width", "records", ...
  std::string found;
  std::int64_t value = 0;
  std::int64_t low = 0;
  std::int64_t limit = 0;
  int record = -1;
  int other_line = 0;
  int other_record = -1;
};

struct WidthTableTextReading {
  WidthTableTextError error;  // issue none when the text was read
  WidthTableText text;        // when it was read
};

inline bool width_table_text_refused(const WidthTableTextReading& reading) {
  return reading.error.issue != WidthTableTextIssue::none;
}

// Reads a text. Refused with the first error in line order: each line's form and ranges, then
// the header lines that must be there, then each record's index (past the count, or given
// twice), then the first record missing.
WidthTableTextReading read_width_table_text(std::string_view text);

// Sets the width of each record written `auto` to the ink width of its frame's cell on
// `sheet` (16 x 16 cells of the given size). Refused, naming the line of the first such record,
// when an ink width is over 255 (cells wider than 255 pixels).
WidthTableTextError resolve_auto_widths(WidthTableText& text, const GlyphSheet* sheet,
                                        int cell_width, int cell_height);

#endif  // DEDEVUZ_TBL_TBL_TEXT_H

// Width tables for the tests, made byte by byte from the format's description (the offsets are
// written out here, not taken from the code under test), and the small helpers the width table
// tests share.
#ifndef DEDEVUZ_TESTS_TBL_TABLES_H
#define DEDEVUZ_TESTS_TBL_TABLES_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tbl/tbl_decoder.h"
#include "tbl/tbl_text.h"
#include "tests/plain_codecs.h"

struct PlainRecord {
  int code = 0;
  int width = 0;
  int height = 0;
  int frame = 0;
  std::array<std::uint8_t, 8> unknown = {0, 1, 0, 0, 0, 0, 0, 0};  // +2 +5 +6 +7 +10 to +13
};

struct PlainTable {
  std::array<std::uint8_t, 4> signature = {'W', 'o', 'o', '!'};
  int version = 1;
  int line_height = 16;
  std::array<std::uint8_t, 3> unknown = {0, 0, 0};  // header bytes 6, 7 and 11
  int count = -1;                                   // the header's record count; -1: as many
  std::vector<PlainRecord> records;                 // as there are records
};

// Header: "Woo!", u16 version, 2 bytes, u16 count, u8 line height, 1 byte; then 14-byte
// records: u16 code, 1 byte, u8 width, u8 height, 1 byte, 2 bytes, u16 frame, 4 bytes.
Bytes plain_table_bytes(const PlainTable& table);

// A table as known files have it: 256 records, record c for code c drawn by frame c, the
// height the line height, widths 1 to 9 (none 0).
PlainTable known_table(int line_height = 16);

// The same table with bytes of unknown meaning that differ from record to record and from the
// known values, so that a byte moved, lost or defaulted shows.
PlainTable table_with_odd_bytes();

// Where a record's field (its offset within the record) lies in the file.
inline std::size_t record_byte(int record, int field) {
  return 12 + 14 * static_cast<std::size_t>(record) + static_cast<std::size_t>(field);
}

// The offsets at which two files differ, and "size" when their sizes do.
std::string differences(const Bytes& a, const Bytes& b);

// The text's lines, without their line ends.
std::vector<std::string> text_lines(const std::string& text);

// The text with the record line of `index` (the first line whose first word is that number)
// changed: its `word`-th word (from 0, the index) replaced by `value`, or the line replaced
// whole when `word` is negative, or removed when `value` is empty too.
std::string with_record_line(const std::string& text, int index, int word,
                             const std::string& value);

// The line each width table message says, less its line end.
std::string refusal_said(const std::string& name, const WidthTableFinding& refusal);
std::string text_refusal_said(const std::string& name, const WidthTableTextError& error);
std::string warning_said(const std::string& name, const WidthTableFinding& warning, int line = 0);

#endif  // DEDEVUZ_TESTS_TBL_TABLES_H

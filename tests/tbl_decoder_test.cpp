// Which width tables are read, which are refused and why, and the warnings about what is read.
#include "tbl/tbl_decoder.h"

#include <gtest/gtest.h>

#include <functional>

#include "tbl/tbl_encoder.h"
#include "tests/tbl_tables.h"
#include "tests/test_support.h"

namespace {

TEST(ReadWidthTable, ReadsEveryFieldAndWritesTheSameBytesBack) {
  PlainTable plain = table_with_odd_bytes();
  plain.records[7] = {0x1234, 200, 9, 255, {1, 2, 3, 4, 5, 6, 7, 8}};
  const Bytes bytes = plain_table_bytes(plain);
  ASSERT_EQ(bytes.size(), 3596u);

  const WidthTableReading reading = read_width_table(bytes.data(), bytes.size());
  ASSERT_FALSE(width_table_refused(reading));
  const WidthTable& table = reading.table;
  EXPECT_EQ(table.header.version, 1);
  EXPECT_EQ(table.header.record_count, 256);
  EXPECT_EQ(table.header.line_height, 13);
  EXPECT_EQ(table.header.unknown_6, (std::array<std::uint8_t, 2>{0xA6, 0x07}));
  EXPECT_EQ(table.header.unknown_11, 0xB1);
  ASSERT_EQ(table.records.size(), 256u);
  const WidthTableRecord& r = table.records[7];
  EXPECT_EQ(r.code, 0x1234);
  EXPECT_EQ(r.width, 200);
  EXPECT_EQ(r.height, 9);
  EXPECT_EQ(r.frame, 255);
  EXPECT_EQ(r.unknown_2, 1);
  EXPECT_EQ(r.unknown_5, 2);
  EXPECT_EQ(r.unknown_6, (std::array<std::uint8_t, 2>{3, 4}));
  EXPECT_EQ(r.unknown_10, (std::array<std::uint8_t, 4>{5, 6, 7, 8}));
  EXPECT_EQ(table.records[200].code, 200);
  EXPECT_EQ(table.records[200].width, 1 + 200 % 9);

  EXPECT_EQ(differences(width_table_bytes(table), bytes), "");
}

struct RefusalCase {
  const char* name;
  std::function<void(Bytes&)> edit;  // of the known table's bytes
  WidthTableIssue issue;
  int record;
  std::int64_t value;
  std::int64_t limit;
  const char* message;
};

TEST(ReadWidthTable, RefusesEachBadFieldNamingIt) {
  const RefusalCase cases[] = {
      {"empty file", [](Bytes& b) { b.clear(); }, WidthTableIssue::bad_size, -1, 0, 0,
       "font16.tbl is not a good width table (size 0: not 12 plus a multiple of 14)"},
      {"one byte more", [](Bytes& b) { b.push_back(0); }, WidthTableIssue::bad_size, -1, 3597, 0,
       "font16.tbl is not a good width table (size 3597: not 12 plus a multiple of 14)"},
      {"a 13-byte header", [](Bytes& b) { b.insert(b.begin() + 12, 0); }, WidthTableIssue::bad_size,
       -1, 3597, 0, nullptr},
      {"signature in another case", [](Bytes& b) { b[1] = 'O'; }, WidthTableIssue::bad_signature,
       -1, 0x216F4F57, 0,
       "font16.tbl is not a good width table (signature 57 4F 6F 21: not \"Woo!\" (57 6F 6F "
       "21))"},
      {"version 0", [](Bytes& b) { b[4] = 0; }, WidthTableIssue::bad_version, -1, 0, 0,
       "font16.tbl is not a good width table (version 0: not 1)"},
      {"version 257 (high byte read)", [](Bytes& b) { b[5] = 1; }, WidthTableIssue::bad_version, -1,
       257, 0, nullptr},
      {"count one short",
       [](Bytes& b) {
         b[8] = 0xFF;
         b[9] = 0;
       },
       WidthTableIssue::count_disagrees, -1, 255, 256,
       "font16.tbl is not a good width table (record count 255: the file holds 256 records)"},
      {"count 0 (high byte read)", [](Bytes& b) { b[9] = 0; }, WidthTableIssue::count_disagrees, -1,
       0, 256, nullptr},
      {"a record more than the count", [](Bytes& b) { b.insert(b.end(), 14, 0); },
       WidthTableIssue::count_disagrees, -1, 256, 257, nullptr},
      {"line height 0", [](Bytes& b) { b[10] = 0; }, WidthTableIssue::zero_line_height, -1, 0, 0,
       "font16.tbl is not a good width table (line height 0)"},
      {"frame 256 in record 12",
       [](Bytes& b) {
         b[record_byte(12, 8)] = 0;
         b[record_byte(12, 9)] = 1;
       },
       WidthTableIssue::frame_past_font, 12, 256, 256, nullptr},
      {"frame 300 in record 12",
       [](Bytes& b) {
         b[record_byte(12, 8)] = 300 & 0xFF;
         b[record_byte(12, 9)] = 1;
       },
       WidthTableIssue::frame_past_font, 12, 300, 256,
       "font16.tbl is not a good width table (record 12: frame 300 is past the font's 256 "
       "frames)"},
      {"frame 65535 in the last record",
       [](Bytes& b) { b[record_byte(255, 8)] = b[record_byte(255, 9)] = 0xFF; },
       WidthTableIssue::frame_past_font, 255, 65535, 256, nullptr},
      {"the first of two refusals in file order",
       [](Bytes& b) {
         b[4] = 2;
         b[10] = 0;
         b[record_byte(3, 9)] = 1;
       },
       WidthTableIssue::bad_version, -1, 2, 0, nullptr},
      {"the first bad frame",
       [](Bytes& b) {
         b[record_byte(9, 9)] = 2;
         b[record_byte(3, 9)] = 1;
       },
       WidthTableIssue::frame_past_font, 3, 256 + 3, 256, nullptr},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = plain_table_bytes(known_table());
    c.edit(bytes);
    const WidthTableReading reading = read_width_table(bytes.data(), bytes.size());
    EXPECT_EQ(reading.refusal.issue, c.issue);
    EXPECT_EQ(reading.refusal.record, c.record);
    EXPECT_EQ(reading.refusal.value, c.value);
    if (c.limit != 0) {
      EXPECT_EQ(reading.refusal.limit, c.limit);
    }
    EXPECT_TRUE(reading.table.records.empty());
    if (c.message != nullptr) {
      EXPECT_EQ(refusal_said("font16.tbl", reading.refusal), c.message);
    }
  }
}

TEST(ReadWidthTable, RefusesEveryTruncatedPrefixOfAGoodTable) {
  // Below the header the size is wrong; a whole number of records short of the count, the
  // count disagrees. Tables of 1 and 0 records are good ones in their own right.
  const Bytes whole = plain_table_bytes(known_table());
  for (std::size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    const Bytes prefix(whole.begin(), whole.begin() + static_cast<long>(n));
    const WidthTableReading reading = read_width_table(prefix.data(), prefix.size());
    const bool whole_records = n >= 12 && (n - 12) % 14 == 0;
    EXPECT_EQ(reading.refusal.issue,
              whole_records ? WidthTableIssue::count_disagrees : WidthTableIssue::bad_size);
  }
  PlainTable one = known_table();
  one.records.resize(1);
  for (const PlainTable& small : {one, PlainTable{}}) {
    const Bytes bytes = plain_table_bytes(small);
    const WidthTableReading reading = read_width_table(bytes.data(), bytes.size());
    ASSERT_FALSE(width_table_refused(reading));
    EXPECT_EQ(reading.table.records.size(), small.records.size());
  }
}

// A sheet of 16 x 16 cells of 4 x 3 pixels, empty but for the cells of frames 1 and 65.
auto inked_sheet() {
  Bytes pixels(64 * 48, 0);
  pixels[area(0, 64) + 4 * 1 + 0] = 7;   // cell 1 (column 1, row 0): its column 0
  pixels[area(14, 64) + 4 * 1 + 2] = 7;  // cell 65 (column 1, row 4): its column 2
  return make_bitmap(64, 48, pixels);
}

struct WarningCase {
  const char* name;
  std::function<void(PlainTable&)> edit;  // of a table of 4-wide cells, line height 3
  std::vector<WidthTableIssue> issues;
  int record;           // of the first warning
  std::int64_t value;   // of the first warning
  const char* message;  // of the first warning, about font16.tbl
};

TEST(WidthTableWarnings, NameEachRecordWithAValueThatLaysTextOutBadly) {
  const WarningCase cases[] = {
      {"none", [](PlainTable&) {}, {}, 0, 0, nullptr},
      {"width larger than the cell",
       [](PlainTable& t) { t.records[12].width = 5; },
       {WidthTableIssue::width_wider_than_cell},
       12,
       5,
       "warning: font16.tbl: record 12: width 5 is wider than the cell (4)"},
      {"width 0 for a glyph with ink",
       [](PlainTable& t) { t.records[65].width = 0; },
       {WidthTableIssue::zero_width_with_ink},
       65,
       65,
       "warning: font16.tbl: record 65: width 0, but frame 65 has ink"},
      {"width 0 for another code drawn by a frame with ink",
       [](PlainTable& t) {
         t.records[66].width = 0;
         t.records[66].frame = 1;
       },
       {WidthTableIssue::zero_width_with_ink},
       66,
       1,
       nullptr},
      {"width 0 for an empty glyph is no fault",
       [](PlainTable& t) { t.records[2].width = 0; },
       {},
       0,
       0,
       nullptr},
      {"a code that is not the index",
       [](PlainTable& t) { t.records[12].code = 0x41; },
       {WidthTableIssue::code_not_index},
       12,
       0x41,
       "warning: font16.tbl: record 12: code U+0041 is not the record's index (12): the glyphs "
       "are looked up by position"},
      {"another height",
       [](PlainTable& t) { t.records[200].height = 4; },
       {WidthTableIssue::height_not_line_height},
       200,
       4,
       "warning: font16.tbl: record 200: height 4 is not the line height (3)"},
      {"an empty record 0",
       [](PlainTable& t) { t.records[0].width = 0; },
       {WidthTableIssue::empty_record_0},
       0,
       0,
       "warning: font16.tbl: record 0 is empty (width 0); codes without a record of their own "
       "fall back to it"},
      {"no record at all",
       [](PlainTable& t) { t.records.clear(); },
       {WidthTableIssue::empty_record_0},
       -1,
       0,
       "warning: font16.tbl: there is no record 0; codes without a record of their own fall "
       "back to it"},
      {"every warning of one record, the table's first",
       [](PlainTable& t) {
         t.records[65] = {66, 0, 0, 65};
       },
       {WidthTableIssue::code_not_index, WidthTableIssue::height_not_line_height,
        WidthTableIssue::zero_width_with_ink},
       65,
       66,
       nullptr},
  };
  const auto sheet = inked_sheet();
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlainTable plain = known_table(3);
    for (PlainRecord& r : plain.records) r.width = 1 + r.code % 4;
    c.edit(plain);
    const Bytes bytes = plain_table_bytes(plain);
    const WidthTableReading reading = read_width_table(bytes.data(), bytes.size());
    ASSERT_FALSE(width_table_refused(reading));
    std::vector<WidthTableFinding> warnings = width_table_warnings(reading.table);
    for (const WidthTableFinding& w : width_table_ink_warnings(reading.table, sheet.get(), 4, 3))
      warnings.push_back(w);
    std::vector<WidthTableIssue> issues;
    for (const WidthTableFinding& w : warnings) issues.push_back(w.issue);
    EXPECT_EQ(issues, c.issues);
    if (warnings.empty()) continue;
    EXPECT_EQ(warnings[0].record, c.record);
    EXPECT_EQ(warnings[0].value, c.value);
    if (c.message != nullptr) {
      EXPECT_EQ(warning_said("font16.tbl", warnings[0]), c.message);
    }
  }
}

TEST(GlyphInkWidth, IsTheLastColumnOfInkPlusOneOfThatCellAlone) {
  // Cells of 5 x 7. Cell 70 holds an F (columns 0 to 3); cell 71, right of it, one pixel in
  // its last column; cell 86, below 70, one pixel at its left edge on its bottom row.
  const int w = 5 * 16;
  Bytes pixels(area(w, 7 * 16), 0);
  auto set = [&](int cell, int x, int y) {
    pixels[area((cell / 16) * 7 + y, w) + static_cast<std::size_t>((cell % 16) * 5 + x)] = 3;
  };
  for (int y = 0; y < 7; ++y) set(70, 0, y);
  for (int x = 1; x < 4; ++x) set(70, x, 0);
  for (int x = 1; x < 3; ++x) set(70, x, 3);
  set(71, 4, 2);
  set(86, 0, 6);
  const auto sheet = make_bitmap(w, 7 * 16, pixels);
  EXPECT_EQ(glyph_ink_width(sheet.get(), 5, 7, 70), 4);
  EXPECT_EQ(glyph_ink_width(sheet.get(), 5, 7, 71), 5);
  EXPECT_EQ(glyph_ink_width(sheet.get(), 5, 7, 86), 1);
  EXPECT_EQ(glyph_ink_width(sheet.get(), 5, 7, 69), 0);
  EXPECT_EQ(glyph_ink_width(sheet.get(), 5, 7, 255), 0);
  // Cells off the sheet, or a cell size it does not have, see no ink rather than read past it.
  EXPECT_EQ(glyph_ink_width(sheet.get(), 5, 7, 256), 0);
  EXPECT_EQ(glyph_ink_width(sheet.get(), 5, 7, -1), 0);
  EXPECT_EQ(glyph_ink_width(sheet.get(), 6, 7, 255), 0);
  EXPECT_EQ(glyph_ink_width(nullptr, 5, 7, 70), 0);
}

}  // namespace

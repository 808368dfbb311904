// The text form of a width table: what is written, what is read back and what is refused.
#include "tbl/tbl_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tbl/tbl_encoder.h"
#include "tests/tbl_tables.h"
#include "tests/test_support.h"

namespace {

// EXPECT, not ASSERT, because ASSERT_* needs a function that returns void. A refused table marks
// the test failed with the refusal's own message, and the caller goes on with the table the
// reading holds.
WidthTable read_table(const Bytes& bytes) {
  const WidthTableReading reading = read_width_table(bytes.data(), bytes.size());
  EXPECT_FALSE(width_table_refused(reading)) << refusal_said("table", reading.refusal);
  return reading.table;
}

// The text read, or a failure naming its error.
WidthTableText read_text_ok(const std::string& text) {
  const WidthTableTextReading reading = read_width_table_text(text);
  EXPECT_FALSE(width_table_text_refused(reading)) << text_refusal_said("t.tbl.txt", reading.error);
  return reading.text;
}

std::string with_crlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// The line (from 1) of the text that starts with `start`.
int line_of(const std::string& text, const std::string& start) {
  const std::vector<std::string> lines = text_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Compares the start as written, padding included: "      0 " finds record 0 in the lines
    // width_table_text makes, while "65 " finds a line that with_record_line has joined again with
    // single blanks. No match gives 0, which no real line has.
    if (lines[i].compare(0, start.size(), start) == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Puts chosen codes in records 1 to 6 and looks for their whole lines, so spacing counts as well
// as values. The character follows the code for '#', the quote and U+00E9, the last in UTF-8. Its
// place stays blank for U+0000, U+0020, U+00A0 and U+1234, so that the columns after it keep their
// alignment.
TEST(WidthTableText, ShowsEachRecordOnALineInFileOrder) {
  PlainTable plain = known_table();
  plain.unknown = {0x12, 0x34, 0xAB};
  plain.records[1] = {0x20, 4, 16, 32};                                  // space: not shown
  plain.records[2] = {0x23, 5, 16, 35, {0, 1, 0, 0, 0xDE, 0xAD, 0, 9}};  // '#'
  plain.records[3] = {0x27, 2, 16, 39};                                  // the quote
  plain.records[4] = {0xE9, 7, 15, 233};                                 // Latin-1
  plain.records[5] = {0xA0, 3, 16, 160};                                 // no-break space
  plain.records[6] = {0x1234, 9, 16, 65};                                // past Latin-1
  const std::string text = width_table_text(read_table(plain_table_bytes(plain)));

  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
  const std::vector<std::string> lines = text_lines(text);
  for (const char* expected :
       {"version 1", "records 256", "line-height 16", "unknown 12 34 AB",
        "      0  U+0000          1      16      0  00 01 00 00 00 00 00 00",
        "      1  U+0020          4      16     32  00 01 00 00 00 00 00 00",
        "      2  U+0023 '#'      5      16     35  00 01 00 00 DE AD 00 09",
        "      3  U+0027 '''      2      16     39  00 01 00 00 00 00 00 00",
        "      4  U+00E9 '\xC3\xA9'      7      15    233  00 01 00 00 00 00 00 00",
        "      5  U+00A0          3      16    160  00 01 00 00 00 00 00 00",
        "      6  U+1234          9      16     65  00 01 00 00 00 00 00 00",
        "     65  U+0041 'A'      3      16     65  00 01 00 00 00 00 00 00",
        "    255  U+00FF '\xC3\xBF'      4      16    255  00 01 00 00 00 00 00 00"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
  }
  // Records in file order, one line each, after the header and its comments.
  EXPECT_EQ(line_of(text, "    255 ") - line_of(text, "      0 "), 255);
  // Record 255 must be the last line: its number equals the number of lines, so nothing follows
  // it.
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(line_of(text, "    255 ")));
}

// Takes each table from bytes to text and back to bytes and wants no difference. The six tables
// cover the known values, odd unknown bytes, codes over the whole 16-bit range, three records
// only, fields at the ends of their ranges, and no records, where the file is just the 12-byte
// header.
TEST(WidthTableText, UnchangedGivesTheSameBytesWithTheOldTableOrWithout) {
  PlainTable every_code = table_with_odd_bytes();
  for (std::size_t i = 0; i < every_code.records.size(); ++i)
    every_code.records[i].code = static_cast<int>(i * 257);  // 0, U+0101, ... U+FFFF
  PlainTable short_table = known_table(1);
  short_table.records.resize(3);
  PlainTable odd_fields = known_table(255);
  // Width, frame and the unknown bytes at 255 and the code at 0xFFFF, with a height of 0: a record
  // may have that, though a text with line-height 0 is refused.
  odd_fields.records[9] = {0xFFFF, 255, 0, 255, {255, 255, 255, 255, 255, 255, 255, 255}};
  for (const PlainTable& plain :
       {known_table(), table_with_odd_bytes(), every_code, short_table, odd_fields, PlainTable{}}) {
    const Bytes bytes = plain_table_bytes(plain);
    SCOPED_TRACE(bytes.size());
    const WidthTable old = read_table(bytes);
    const std::string text = width_table_text(old);
    for (const std::string& form : {text, with_crlf(text)}) {
      const WidthTableText read = read_text_ok(form);
      EXPECT_EQ(differences(width_table_bytes(patch_width_table(&old, read)), bytes), "");
      // The text holds every byte, so it makes the same table alone.
      EXPECT_EQ(differences(width_table_bytes(patch_width_table(nullptr, read)), bytes), "");
    }
  }
}

struct EditCase {
  const char* name;
  std::string (*edit)(const std::string& text);
  std::string changed;  // the offsets that change, as differences() gives them
};

// Each case edits the text of one table, reads it back and patches the old table with it. The
// offsets that differ() lists afterwards must be exactly the case's own; an empty string means
// that the edit must leave the file as it was.
TEST(PatchWidthTable, ChangesExactlyTheBytesOfTheFieldsTheTextChanges) {
  // Record 65 of the odd-bytes table: code U+0041 'A', width 3, height 13, frame 65, unknown
  // bytes 0x31 + 65 * 8 and on. Its bytes start at 12 + 65 * 14 = 922.
  const EditCase cases[] = {
      {"width", [](const std::string& t) { return with_record_line(t, 65, 3, "11"); }, "925"},
      {"width written auto, the same width",
       [](const std::string& t) { return with_record_line(t, 65, 3, "auto"); }, ""},
      {"code", [](const std::string& t) { return with_record_line(t, 65, 1, "U+0141"); }, "923"},
      {"height", [](const std::string& t) { return with_record_line(t, 65, 4, "16"); }, "926"},
      {"frame", [](const std::string& t) { return with_record_line(t, 65, 5, "66"); }, "930"},
      {"the character, never read back",
       [](const std::string& t) { return with_record_line(t, 65, 2, "'B'"); }, ""},
      {"an unknown byte (+10)",
       [](const std::string& t) { return with_record_line(t, 65, 10, "00"); }, "932"},
      {"unknown bytes left out are kept",
       [](const std::string& t) {
         // The index and four values, without the quoted character or the unknown bytes: both may
         // be left out, and the bytes then come from the old table.
         return with_record_line(t, 65, -1, "65 U+0041 3 13 65 # the rest as it was");
       },
       ""},
      {"line height",
       [](const std::string& t) {
         std::string out = t;
         out.replace(out.find("line-height 13"), 14, "line-height 14");
         return out;
       },
       "10"},
      {"header bytes 6 and 11",
       [](const std::string& t) {
         std::string out = t;
         out.replace(out.find("unknown A6 07 B1"), 16, "unknown 00 07 B2");
         return out;
       },
       "6 11"},
      {"a text without the header's unknown line keeps those bytes",
       [](const std::string& t) {
         std::string out = t;
         // 17 is the 16 characters of the line and its line end, so no blank line stays behind.
         out.erase(out.find("unknown A6 07 B1"), 17);
         return out;
       },
       ""},
      {"the records in another order",
       [](const std::string& t) {
         const std::string line =
             text_lines(t)[static_cast<std::size_t>(line_of(t, "      0 ")) - 1];
         // Record 0 is cut out and put after record 255. A record goes by the index that starts
         // its line, not by its place, so no byte may change.
         return with_record_line(t, 0, -1, "") + line + "\n";
       },
       ""},
  };
  const Bytes bytes = plain_table_bytes(table_with_odd_bytes());
  const WidthTable old = read_table(bytes);
  const std::string text = width_table_text(old);
  // The auto width of frame 65 on this sheet: 3, as the table has it.
  Bytes pixels(16 * 4 * 16 * 13, 0);
  // Frame 65 is in row 4, column 1 of a sheet 16 cells wide, so its cell starts at y 52, x 4. The
  // pixel is in the cell's column 2, and ink that ends there makes a width of 2 + 1 = 3.
  pixels[area(4 * 13, 64) + 4 * 1 + 2] = 5;
  const auto sheet = make_bitmap(64, 16 * 13, pixels);
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string edited = c.edit(text);
    // Stops a case whose edit changed nothing: with the text as it was, the cases that expect ""
    // would pass without testing anything.
    ASSERT_NE(edited, text);
    WidthTableText read = read_text_ok(edited);
    // Run for every case, though one alone says auto: it fills in that width in `read` before the
    // patch uses it, and must find nothing to refuse in the others.
    EXPECT_EQ(resolve_auto_widths(read, sheet.get(), 4, 13).issue, WidthTableTextIssue::none);
    EXPECT_EQ(differences(width_table_bytes(patch_width_table(&old, read)), bytes), c.changed);
  }
}

// The records line and the record lines must change together, since a text whose records do not
// match its count is refused. The size comes from the text, not from the old table: first one
// record more, then one fewer.
TEST(PatchWidthTable, RecordsAddedOrTakenAwayChangeTheCountAndTheSize) {
  const Bytes bytes = plain_table_bytes(table_with_odd_bytes());
  const WidthTable old = read_table(bytes);
  std::string text = width_table_text(old);
  text.replace(text.find("records 256"), 11, "records 257");
  text += "256 U+0100 6 13 0\n";
  Bytes grown = width_table_bytes(patch_width_table(&old, read_text_ok(text)));
  ASSERT_EQ(grown.size(), bytes.size() + 14);
  EXPECT_EQ(grown[8], 1);  // 257 = 01 01
  EXPECT_EQ(grown[9], 1);
  // The old records as they were; the new one with the unknown bytes of known tables.
  EXPECT_TRUE(std::equal(bytes.begin() + 12, bytes.end(), grown.begin() + 12));
  // Code U+0100 low byte first, byte +2, width 6, height 13, then the 01 that known records have
  // at +5; the frame is 0. The record starts at 12 + 14 * 256 = 3596.
  const Bytes added = {0x00, 0x01, 0x00, 0x06, 0x0D, 0x01, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0};
  EXPECT_TRUE(std::equal(added.begin(), added.end(), grown.begin() + 3596));

  // Taking out the last record leaves indexes 0 to 254 without a gap. Without record 5, say, the
  // text would be refused for a missing record unless the later ones were renumbered.
  text = with_record_line(width_table_text(old), 255, -1, "");
  text.replace(text.find("records 256"), 11, "records 255");
  const Bytes shrunk = width_table_bytes(patch_width_table(&old, read_text_ok(text)));
  ASSERT_EQ(shrunk.size(), bytes.size() - 14);
  EXPECT_EQ(shrunk[8], 255);
  EXPECT_TRUE(std::equal(shrunk.begin() + 12, shrunk.end(), bytes.begin() + 12));
}

TEST(PatchWidthTable, WithoutAnOldTableWhatTheTextLeavesOutTakesTheKnownValues) {
  // Hand written, as a person starting a table would: no version, no unknown bytes, comments,
  // blank lines, tabs, upper and lower case, records out of order.
  const std::string text =
      "\xEF\xBB\xBF# two records\n"
      "\n"
      "RECORDS\t2   # a comment after the values\n"
      "line-height 12\n"
      "1 u+00e9 '\xC3\xA9' AUTO 12 65\n"
      "\t0 U+0 ' ' 4 12 0 00 01 00 00 00 00 00 07\n";
  WidthTableText read = read_text_ok(text);
  // Cells of 1 x 1 on a sheet of zeros: each frame is a single pixel without ink, so the AUTO of
  // record 1 comes to 0.
  const auto sheet = make_bitmap(16, 16, Bytes(256, 0));
  ASSERT_EQ(resolve_auto_widths(read, sheet.get(), 1, 1).issue, WidthTableTextIssue::none);
  // Record 0 comes first though the text gives it second. The version is 1 and the header's
  // unknown bytes are 0. Record 0 ends in the 7 its line gives, and record 1, whose line gives no
  // unknown bytes, has the known 01 at +5. In all 12 + 2 * 14 = 40 bytes.
  const Bytes expected = {'W', 'o', 'o', '!', 1, 0, 0,    0, 2, 0, 12, 0, 0, 0, 0,  4, 12, 1, 0, 0,
                          0,   0,   0,   0,   0, 7, 0xE9, 0, 0, 0, 12, 1, 0, 0, 65, 0, 0,  0, 0, 0};
  EXPECT_EQ(differences(width_table_bytes(patch_width_table(nullptr, read)), expected), "");
}

TEST(ResolveAutoWidths, GivesTheInkWidthOfTheFramesCell) {
  // Cells of 5 x 7 with an F in cell 70 (columns 0 to 3, so 4), and in cell 71 a pixel in its
  // last column (5). Record 73 is drawn by frame 70; 74's cell is empty.
  const int w = 5 * 16;
  Bytes pixels(area(w, 7 * 16), 0);
  auto set = [&](int cell, int x, int y) {
    // Cells run 16 to a row: cell 70 is row 4, column 6, so its top left pixel is at y 28, x 30.
    pixels[area((cell / 16) * 7 + y, w) + static_cast<std::size_t>((cell % 16) * 5 + x)] = 3;
  };
  for (int y = 0; y < 7; ++y) set(70, 0, y);
  for (int x = 1; x < 4; ++x) set(70, x, 0);
  for (int x = 1; x < 3; ++x) set(70, x, 3);
  set(71, 4, 5);
  const auto sheet = make_bitmap(w, 7 * 16, pixels);

  const WidthTable old = read_table(plain_table_bytes(known_table(7)));
  std::string text = width_table_text(old);
  // These four codes are letters shown in quotes, so the width is word 3, after index, code and
  // character.
  for (int r : {70, 71, 73, 74}) text = with_record_line(text, r, 3, "auto");
  text = with_record_line(text, 73, 5, "70");
  WidthTableText read = read_text_ok(text);
  ASSERT_EQ(resolve_auto_widths(read, sheet.get(), 5, 7).issue, WidthTableTextIssue::none);
  EXPECT_EQ(read.records[70].fields.width, 4);
  EXPECT_EQ(read.records[71].fields.width, 5);
  // 4, from frame 70: the cell is chosen by the record's frame and not by its index, as cell 73 is
  // empty and would give 0.
  EXPECT_EQ(read.records[73].fields.width, 4);
  EXPECT_EQ(read.records[74].fields.width, 0);
  EXPECT_EQ(read.records[72].fields.width, 1 + 72 % 9);  // not auto: as written

  // Ink 256 pixels wide does not fit in a width.
  Bytes wide(area(256 * 16, 16), 0);
  // With cells of 256 x 1, cell 3 covers pixels 768 to 1023 of row 0. Ink in the last of them
  // makes a width of 256, one more than a byte can hold.
  wide[256 * 3 + 255] = 1;  // cell 3, its last column
  const auto wide_sheet = make_bitmap(256 * 16, 16, wide);
  // The text still says auto for 70, 71, 73 and 74, but their cells on this sheet are empty, so
  // record 3 is the one refused. Its code U+0003 shows no character, which makes the width word 2
  // and not 3.
  WidthTableText too_wide = read_text_ok(with_record_line(text, 3, 2, "auto"));  // no character
  const WidthTableTextError error = resolve_auto_widths(too_wide, wide_sheet.get(), 256, 1);
  EXPECT_EQ(error.issue, WidthTableTextIssue::auto_too_wide);
  // Looked up in the text before the edit, where the index still has its padding. Replacing a word
  // moves no line, so the number holds for both texts.
  EXPECT_EQ(error.line, line_of(text, "      3 "));
  EXPECT_EQ(text_refusal_said("t.tbl.txt", error),
            "t.tbl.txt is not a good width table text (line " + std::to_string(error.line) +
                ": width auto: the glyph's ink is 256 pixels wide, over 255)");
}

// A bad text and what its reading must report. `text` is a std::string because the UTF-16 case has
// zero bytes in it, `line` is 0 when no single line is at fault, and a `message` of nullptr leaves
// the wording unchecked.
struct TextErrorCase {
  const char* name;
  std::string text;
  WidthTableTextIssue issue;
  int line;
  const char* message;  // after "t.tbl.txt is not a good width table text ("
};

// A good text of three records: comments and a blank line first, so that line numbers count
// every line.
std::string three_records(const std::string& record_1 = "1 U+0001 3 16 1",
                          const std::string& header = "records 3\nline-height 16\n") {
  return "# a comment\n\n" + header + "0 U+0000 2 16 0\n" + record_1 + "\n2 U+0002 3 16 2\n";
}

TEST(ReadWidthTableText, RefusesEachBadLineNamingItsLineAndField) {
  const TextErrorCase cases[] = {
      {"width not a number", three_records("1 U+0001 x8 16 1"),
       WidthTableTextIssue::value_malformed, 6, "line 6: width \"x8\" is not a number or auto"},
      {"width 256", three_records("1 U+0001 256 16 1"), WidthTableTextIssue::out_of_range, 6,
       "line 6: width 256 is out of range (0 to 255)"},
      {"a width of many digits", three_records("1 U+0001 99999999999999999999999 16 1"),
       WidthTableTextIssue::out_of_range, 6,
       "line 6: width 99999999999999999999999 is out of range (0 to 255)"},
      {"negative height", three_records("1 U+0001 3 -1 1"), WidthTableTextIssue::value_malformed, 6,
       "line 6: height \"-1\" is not a number"},
      {"frame 300", three_records("1 U+0001 3 16 300"), WidthTableTextIssue::out_of_range, 6,
       "line 6: frame 300 is past the font's 256 frames"},
      {"frame missing", three_records("1 U+0001 3 16"), WidthTableTextIssue::value_missing, 6,
       "line 6: frame is missing"},
      {"code missing", three_records("1"), WidthTableTextIssue::value_missing, 6,
       "line 6: code is missing"},
      {"code without U+", three_records("1 0041 3 16 1"), WidthTableTextIssue::value_malformed, 6,
       "line 6: code \"0041\" is not a code such as U+0041"},
      {"code past 16 bits", three_records("1 U+10000 3 16 1"), WidthTableTextIssue::out_of_range, 6,
       "line 6: code U+10000 is out of range (U+0000 to U+FFFF)"},
      {"two characters in quotes", three_records("1 U+0001 'AB' 3 16 1"),
       WidthTableTextIssue::value_malformed, 6,
       "line 6: character \"'AB'\" is not a character in quotes such as 'A'"},
      {"a character unquoted", three_records("1 U+0041 A 3 16 1"),
       WidthTableTextIssue::value_malformed, 6, "line 6: width \"A\" is not a number or auto"},
      {"a byte that is not UTF-8, shown escaped", three_records("1 U+0001 \xFF 16 1"),
       WidthTableTextIssue::value_malformed, 6, "line 6: width \"\\xFF\" is not a number or auto"},
      {"three unknown bytes", three_records("1 U+0001 3 16 1 00 01 00"),
       WidthTableTextIssue::byte_count, 6, "line 6: unknown has 3 bytes, not 8"},
      {"an unknown byte not in hex", three_records("1 U+0001 3 16 1 00 01 00 00 00 00 00 0G"),
       WidthTableTextIssue::value_malformed, 6,
       "line 6: unknown \"0G\" is not a byte in hex such as 0F"},
      {"a line of neither kind", three_records("-1 U+0001 3 16 1"), WidthTableTextIssue::not_a_line,
       6,
       "line 6: \"-1\" is neither a record (its index first) nor version, records, line-height "
       "or unknown"},
      {"an unknown header word", three_records("1 U+0001 3 16 1", "records 3\nlineheight 16\n"),
       WidthTableTextIssue::not_a_line, 4, nullptr},
      {"line height 0", three_records("1 U+0001 3 16 1", "records 3\nline-height 0\n"),
       WidthTableTextIssue::out_of_range, 4, "line 4: line-height 0 is out of range (1 to 255)"},
      {"version 2", three_records("1 U+0001 3 16 1", "version 2\nrecords 3\nline-height 16\n"),
       WidthTableTextIssue::out_of_range, 3, "line 3: version 2 is not 1"},
      {"records past 16 bits", three_records("1 U+0001 3 16 1", "records 65536\nline-height 9\n"),
       WidthTableTextIssue::out_of_range, 3, "line 3: records 65536 is out of range (0 to 65535)"},
      {"more after a header value",
       three_records("1 U+0001 3 16 1", "records 3 4\nline-height 16\n"),
       WidthTableTextIssue::extra_text, 3, "line 3: \"4\" after the last value"},
      {"header bytes short",
       three_records("1 U+0001 3 16 1", "records 3\nline-height 16\nunknown 00\n"),
       WidthTableTextIssue::byte_count, 5, "line 5: unknown has 1 byte, not 3"},
      {"a header line twice",
       three_records("1 U+0001 3 16 1", "records 3\nline-height 16\nline-height 16\n"),
       WidthTableTextIssue::header_doubled, 5,
       "line 5: line-height is given twice (first on line 4)"},
      {"no records line", three_records("1 U+0001 3 16 1", "line-height 16\n"),
       WidthTableTextIssue::header_missing, 0, "the records line is missing"},
      {"no line-height line", three_records("1 U+0001 3 16 1", "records 3\n"),
       WidthTableTextIssue::header_missing, 0, "the line-height line is missing"},
      {"a record past the count", three_records("1 U+0001 3 16 1", "records 2\nline-height 16\n"),
       WidthTableTextIssue::record_past_count, 7,
       "line 7: record 2 is past the 2 records the header gives"},
      {"a record twice", three_records("0 U+0001 3 16 1"), WidthTableTextIssue::record_doubled, 6,
       "line 6: record 0 is given twice (first on line 5)"},
      {"a record missing", three_records("# record 1 taken out"),
       WidthTableTextIssue::record_missing, 7, "line 7: record 1 is missing, before record 2"},
      {"the last record missing", three_records("1 U+0001 3 16 1", "records 4\nline-height 16\n"),
       WidthTableTextIssue::record_missing, 7, "line 7: record 3 is missing, after record 2"},
      {"no record lines", "records 3\nline-height 16\n", WidthTableTextIssue::record_missing, 0,
       "record 0 is missing (no record lines)"},
      {"a text in UTF-16", std::string("\xFF\xFE#\0 \0", 6), WidthTableTextIssue::utf16, 1,
       "line 1: it is UTF-16: save it as UTF-8"},
  };
  for (const TextErrorCase& c : cases) {
    // The UTF-16 text has no '\n' byte, so with_crlf returns it as it was and its second pass
    // repeats the first.
    for (const std::string& text : {c.text, with_crlf(c.text)}) {
      SCOPED_TRACE(testing::Message() << c.name << (text == c.text ? "" : ", CRLF"));
      const WidthTableTextReading reading = read_width_table_text(text);
      EXPECT_EQ(reading.error.issue, c.issue);
      EXPECT_EQ(reading.error.line, c.line);
      if (c.message != nullptr) {
        EXPECT_EQ(text_refusal_said("t.tbl.txt", reading.error),
                  std::string("t.tbl.txt is not a good width table text (") + c.message + ")");
      }
    }
  }
}

TEST(ReadWidthTableText, TakesAnyCharacterInQuotesWithoutMisreadingTheLine) {
  // A quote, a '#', a blank, characters beyond Latin-1, and a Latin-1 byte as an editor
  // that saves in a code page writes it, each between quotes.
  for (const char* character :
       {"'''", "'#'", "' '", "'\xE2\x82\xAC'", "'\xF0\x9F\x98\x80'", "'\xE9'"}) {
    SCOPED_TRACE(character);
    // Elsewhere on the line a blank parts the values and '#' starts a comment, so between quotes
    // both must count as the character. If the blank split the word or the '#' cut the line, the
    // width 7 would be misread or missing.
    const WidthTableText read =
        read_text_ok(three_records(std::string("1 U+0001 ") + character + " 7 16 1 # note"));
    EXPECT_EQ(read.records[1].fields.width, 7);
    EXPECT_EQ(read.records[1].fields.frame, 1);
    EXPECT_FALSE(read.records[1].unknown_given);
  }
}

TEST(WidthTableWarnings, NameTheTextLineOfTheirRecord) {
  // What the sheet-to-font run does: read the text, make the table, and name each warning's
  // record by the line that gives it.
  PlainTable plain = known_table();
  // Widths 1 to 8 for a cell 8 wide. Those of known_table reach 9, wider than the cell, and the
  // test wants record 65 to be the one that stands out.
  for (PlainRecord& r : plain.records) r.width = 1 + r.code % 8;  // all within the cell
  const WidthTable old = read_table(plain_table_bytes(plain));
  const std::string text = with_record_line(width_table_text(old), 65, 3, "12");
  const WidthTableText read = read_text_ok(text);
  const WidthTable table = patch_width_table(&old, read);
  // 128 x 256 holds 16 x 16 cells of 8 x 16, all without ink, so the warning can come from the
  // written width alone.
  const auto sheet = make_bitmap(128, 256, Bytes(128 * 256, 0));
  const std::vector<WidthTableFinding> warnings =
      width_table_ink_warnings(table, sheet.get(), 8, 16);
  ASSERT_EQ(warnings.size(), 1u);
  // The finding gives its record as an index. `read.records` is ordered by index, whatever the
  // order in the text, and keeps the line each record came from, which leads the warning back to
  // the text.
  const int line = read.records[static_cast<std::size_t>(warnings[0].record)].line;
  EXPECT_EQ(line, line_of(text, "65 "));
  EXPECT_EQ(warning_said("font16.tbl.txt", warnings[0], line),
            "warning: font16.tbl.txt: line " + std::to_string(line) +
                ": width 12 is wider than the cell (8)");
}

}  // namespace

// The program run on fonts with a width table beside them and on sheets with the table's text
// beside them: the text written, the table written back, refusals, warnings and names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <utility>

#include "tests/tbl_tables.h"
#include "tests/test_support.h"

namespace {

constexpr int kCellWidth = 10;
constexpr int kCellHeight = 13;

// Cell `cell` of the sheet's pixels, emptied but for one pixel in column `last_ink_column`.
void leave_one_column(Bytes& pixels, int cell, int last_ink_column) {
  const int width = 16 * kCellWidth;
  const int left = (cell % 16) * kCellWidth;
  const int top = (cell / 16) * kCellHeight;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      pixels[area(width, top + y) + static_cast<std::size_t>(left + x)] = 0;
    }
  }
  pixels[area(width, top + 2) + static_cast<std::size_t>(left + last_ink_column)] = 7;
}

// The pixels of the fonts here: glyph-like cells of 10 x 13, the empty cell 0 among them, and
// cell 65 ('A') inked up to its column 5 alone, so that its `auto` width is 6.
const Bytes& font_pixels() {
  static const Bytes pixels = [] {
    Bytes p = glyph_sheet_pixels(kCellWidth, kCellHeight, 41);
    leave_one_column(p, 65, 5);
    return p;
  }();
  return pixels;
}

Bytes test_font() {
  GlyphSheetPtr sheet = make_bitmap(16 * kCellWidth, 16 * kCellHeight, font_pixels());
  return font_bytes_of(sheet.get(), kCellWidth, kCellHeight);
}

// A table that draws no warning for the font: line height 13, widths 1 to 9, and bytes of
// unknown meaning that differ from record to record.
Bytes test_table() { return plain_table_bytes(table_with_odd_bytes()); }

const std::string kTextWritten = "width table font16.tbl written as font16.tbl.txt\n";
const std::string kTableWritten = "width table font16.tbl written from font16.tbl.txt\n";

// A scratch directory with the program's runs in it.
struct Place {
  ScratchDir dir;
  RunResult run(const std::string& name) { return run_program(dir.path, {kProgram, name}); }
  void put(const std::string& name, const Bytes& bytes) { write_file(dir.file(name), bytes); }
  void put_text(const std::string& name, const std::string& text) {
    put(name, Bytes(text.begin(), text.end()));
  }
  Bytes bytes(const std::string& name) { return read_file(dir.file(name)); }
  std::string text(const std::string& name) { return read_text(dir.file(name)); }
  bool has(const std::string& name) { return file_exists(dir.file(name)); }
};

// A place holding the test font and its sheet and text made by a run, the font and its table
// then set aside (removed, and the table put back where a case wants it).
struct PlaceWithText : Place {
  std::string written;  // the text the font's run wrote
  PlaceWithText() {
    put("font16.dc6", test_font());
    put("font16.tbl", test_table());
    const RunResult made = run("font16.dc6");
    EXPECT_EQ(made.status, 0);
    EXPECT_EQ(made.out, font_run_messages(kCellWidth, kCellHeight) + kTextWritten);
    EXPECT_EQ(made.err, "");
    written = text("font16.tbl.txt");
    remove_file(dir.file("font16.dc6"));
  }
};

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// The line of the text (from 1) that gives record `index`; 0 when none does.
int line_of_record(const std::string& text, int index) {
  const std::vector<std::string> lines = text_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> words = words_of(lines[i]);
    if (!words.empty() && words[0] == std::to_string(index)) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string record_line(const std::string& text, int index) {
  const int line = line_of_record(text, index);
  return line == 0 ? "" : text_lines(text)[static_cast<std::size_t>(line - 1)];
}

TEST(WidthTableRuns, GoFromFontToTextAndBackByteForByte) {
  PlaceWithText place;
  EXPECT_TRUE(place.has("font16.pcx"));
  EXPECT_EQ(decode_pcx(place.bytes("font16.pcx")).pixels, font_pixels());
  // The text: the header's fields, then one line a record, its unknown bytes last.
  const std::string& text = place.written;
  const std::vector<std::string> lines = text_lines(text);
  for (const char* header : {"version 1", "records 256", "line-height 13", "unknown A6 07 B1"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), header), lines.end()) << header;
  }
  // Record 65: bytes 65 * 8 + 0x31 on at +2, +5, +6, +7, +10 to +13.
  EXPECT_EQ(words_of(record_line(text, 65)),
            (std::vector<std::string>{"65", "U+0041", "'A'", "3", "13", "65", "39", "3A", "3B",
                                      "3C", "3D", "3E", "3F", "40"}));
  EXPECT_EQ(words_of(record_line(text, 10)),
            (std::vector<std::string>{"10", "U+000A", "2", "13", "10", "81", "82", "83", "84", "85",
                                      "86", "87", "88"}));
  EXPECT_LT(line_of_record(text, 0), line_of_record(text, 255));

  // Back: the same font, and the table it came with byte for byte.
  const RunResult back = place.run("font16.pcx");
  EXPECT_EQ(back.status, 0);
  EXPECT_EQ(back.out, sheet_run_messages(kCellWidth, kCellHeight) + kTableWritten);
  EXPECT_EQ(back.err, "");
  EXPECT_EQ(place.bytes("font16.dc6"), test_font());
  EXPECT_EQ(differences(place.bytes("font16.tbl"), test_table()), "");
  EXPECT_EQ(place.text("font16.tbl.txt"), text);  // the text is read, never written, here
}

TEST(WidthTableRuns, GoThroughAPngSheetAsThroughAPcxOne) {
  // font16.dc6 with --png gives font16.png and the same text; the PNG brings both back.
  const PlaceWithText pcx;
  Place place;
  place.put("font16.dc6", test_font());
  place.put("font16.tbl", test_table());
  const RunResult made = run_program(place.dir.path, {kProgram, "--png", "font16.dc6"});
  EXPECT_EQ(made.status, 0);
  EXPECT_EQ(made.out, font_run_messages(kCellWidth, kCellHeight, ".png") + kTextWritten);
  EXPECT_EQ(made.err, "");
  EXPECT_EQ(place.text("font16.tbl.txt"), pcx.written);
  remove_file(place.dir.file("font16.dc6"));
  remove_file(place.dir.file("font16.tbl"));
  const RunResult back = place.run("font16.png");
  EXPECT_EQ(back.status, 0);
  EXPECT_EQ(back.out, sheet_run_messages(kCellWidth, kCellHeight, ".png") + kTableWritten);
  EXPECT_EQ(back.err, "");
  EXPECT_EQ(place.bytes("font16.dc6"), test_font());
  EXPECT_EQ(differences(place.bytes("font16.tbl"), test_table()), "");
}

TEST(WidthTableRuns, AnEditedTextChangesExactlyItsBytes) {
  const auto at = [](int record, int field) { return std::to_string(record_byte(record, field)); };
  const struct {
    const char* what;
    int record;
    int word;  // of the record's line; -1: the whole line
    const char* value;
    std::string changed;                     // the offsets that differ from the old table
    std::vector<std::pair<int, int>> bytes;  // offset, value
    const char* warning;                     // on stderr, after "warning: font16.tbl.txt: line N: "
  } cases[] = {
      {"a width", 65, 3, "7", at(65, 3), {{record_byte(65, 3), 7}}, nullptr},
      {"auto: the last column of ink plus one",
       65,
       3,
       "auto",
       at(65, 3),
       {{record_byte(65, 3), 6}},
       nullptr},
      {"AUTO in capitals", 65, 3, "AUTO", at(65, 3), {{record_byte(65, 3), 6}}, nullptr},
      {"a frame", 66, 5, "200", at(66, 8), {{record_byte(66, 8), 200}}, nullptr},
      {"a height",
       66,
       4,
       "12",
       at(66, 4),
       {{record_byte(66, 4), 12}},
       "height 12 is not the line height (13)"},
      {"a width wider than the cell",
       66,
       3,
       "11",
       at(66, 3),
       {{record_byte(66, 3), 11}},
       "width 11 is wider than the cell (10)"},
      {"the unknown bytes",
       66,
       -1,
       "66 U+0042 4 13 66 11 22 33 99 55 66 77 88",
       at(66, 2) + " " + at(66, 5) + " " + at(66, 6) + " " + at(66, 7) + " " + at(66, 10) + " " +
           at(66, 11) + " " + at(66, 12) + " " + at(66, 13),
       {{record_byte(66, 2), 0x11}, {record_byte(66, 13), 0x88}},
       nullptr},
      {"the unknown bytes left out are kept", 66, -1, "66 U+0042 4 13 66", "", {}, nullptr},
      {"a comment after the values",
       66,
       -1,
       "66 U+0042 9 13 66 # wider",
       at(66, 3),
       {{record_byte(66, 3), 9}},
       nullptr},
  };
  PlaceWithText place;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = with_record_line(place.written, c.record, c.word, c.value);
    place.put_text("font16.tbl.txt", text);
    place.put("font16.tbl", test_table());
    const RunResult run = place.run("font16.pcx");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, sheet_run_messages(kCellWidth, kCellHeight) + kTableWritten);
    const std::string line = std::to_string(line_of_record(text, c.record));
    // The old table, patched into other bytes, is kept as font16.tbl.bak.
    EXPECT_EQ(
        run.err,
        (c.warning == nullptr ? std::string()
                              : "warning: font16.tbl.txt: line " + line + ": " + c.warning + "\n") +
            (c.changed.empty() ? "" : "the old font16.tbl is kept as font16.tbl.bak\n"));
    const Bytes table = place.bytes("font16.tbl");
    EXPECT_EQ(differences(table, test_table()), c.changed);
    for (const auto& b : c.bytes) {
      EXPECT_EQ(table.at(static_cast<std::size_t>(b.first)), b.second) << b.first;
    }
  }
}

// A text written by hand: no unknown bytes, no header `unknown` line, widths 1 + c % 5.
std::string hand_written_text() {
  std::string text = "# by hand\nrecords 256\nline-height 13\n";
  for (int c = 0; c < 256; ++c) {
    char line[64];
    std::snprintf(line, sizeof line, "%d U+%04X %d 13 %d\n", c, c, 1 + c % 5, c);
    text += line;
  }
  return text;
}

TEST(WidthTableRuns, ATextMakesATableWhereNoneWasAndPatchesOneThatIs) {
  PlaceWithText place;
  // The text the font's run wrote gives every byte: the same table without the old one.
  remove_file(place.dir.file("font16.tbl"));
  RunResult run = place.run("font16.pcx");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, sheet_run_messages(kCellWidth, kCellHeight) + kTableWritten);
  EXPECT_EQ(differences(place.bytes("font16.tbl"), test_table()), "");

  // A text of the known fields alone: without an old table the bytes of unknown meaning are
  // those of known tables (0, but 1 at +5); with one, they are kept from it.
  PlainTable from_text = known_table(13);
  PlainTable patched = table_with_odd_bytes();
  for (int c = 0; c < 256; ++c) {
    from_text.records[static_cast<std::size_t>(c)].width = 1 + c % 5;
    patched.records[static_cast<std::size_t>(c)].width = 1 + c % 5;
  }
  place.put_text("font16.tbl.txt", hand_written_text());
  remove_file(place.dir.file("font16.tbl"));
  run = place.run("font16.pcx");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(differences(place.bytes("font16.tbl"), plain_table_bytes(from_text)), "");

  place.put("font16.tbl", test_table());
  run = place.run("font16.pcx");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, sheet_run_messages(kCellWidth, kCellHeight) + kTableWritten);
  EXPECT_EQ(differences(place.bytes("font16.tbl"), plain_table_bytes(patched)), "");
}

TEST(WidthTableRuns, ARefusedTableLeavesTheSheetWrittenAndNoText) {
  const struct {
    const char* what;
    std::function<void(Bytes&)> edit;
    std::string message;  // "font16.tbl is not a good width table (...)"
  } cases[] = {
      {"a byte more", [](Bytes& b) { b.push_back(0); }, "size 3597: not 12 plus a multiple of 14"},
      {"a header of 13 bytes", [](Bytes& b) { b.insert(b.begin() + 12, 0); },
       "size 3597: not 12 plus a multiple of 14"},
      {"another signature", [](Bytes& b) { b[3] = 'o'; },
       "signature 57 6F 6F 6F: not \"Woo!\" (57 6F 6F 21)"},
      {"another version", [](Bytes& b) { b[4] = 2; }, "version 2: not 1"},
      {"a count that disagrees", [](Bytes& b) { b[9] = 0; },
       "record count 0: the file holds 256 records"},
      {"line height 0", [](Bytes& b) { b[10] = 0; }, "line height 0"},
      {"a frame past the font's", [](Bytes& b) { b[record_byte(70, 9)] = 1; },
       "record 70: frame 326 is past the font's 256 frames"},
      {"larger than any table", [](Bytes& b) { b.resize(917503); },
       "size 917503: larger than any table, 917502 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Place place;
    place.put("font16.dc6", test_font());
    place.put("font16.tbl", edited(test_table(), c.edit));
    place.put_text("font16.tbl.txt", "an older text\n");
    const RunResult run = place.run("font16.dc6");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, font_run_messages(kCellWidth, kCellHeight) +
                           "font16.tbl is not a good width table (" + c.message +
                           ")\nfont16.tbl.txt is not written\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(decode_pcx(place.bytes("font16.pcx")).pixels, font_pixels());
    EXPECT_EQ(place.text("font16.tbl.txt"), "an older text\n");
  }
  // A table that is there but cannot be read.
  Place place;
  place.put("font16.dc6", test_font());
  make_directory(place.dir.file("font16.tbl"));
  const RunResult run = place.run("font16.dc6");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, font_run_messages(kCellWidth, kCellHeight) +
                         "can't open font16.tbl\nfont16.tbl.txt is not written\n");
  EXPECT_TRUE(place.has("font16.pcx"));
  EXPECT_FALSE(place.has("font16.tbl.txt"));
}

TEST(WidthTableRuns, ARefusedTextLeavesTheFontWrittenAndTheTableAsItWas) {
  PlaceWithText place;
  const std::string& good = place.written;
  const std::string line_65 = std::to_string(line_of_record(good, 65));
  const std::string line_66 = std::to_string(line_of_record(good, 66));
  const std::string line_67 = std::to_string(line_of_record(good, 67));
  const struct {
    const char* what;
    std::string text;
    std::string message;  // "font16.tbl.txt is not a good width table text (...)"
  } cases[] = {
      {"a width over 255", with_record_line(good, 65, 3, "256"),
       "line " + line_65 + ": width 256 is out of range (0 to 255)"},
      {"a frame past the font's", with_record_line(good, 65, 5, "256"),
       "line " + line_65 + ": frame 256 is past the font's 256 frames"},
      {"a line that does not parse", with_record_line(good, 65, 3, "wide"),
       "line " + line_65 + ": width \"wide\" is not a number or auto"},
      {"a record missing", with_record_line(good, 66, -1, ""),
       "line " + line_66 + ": record 66 is missing, before record 67"},
      {"a record given twice", with_record_line(good, 67, -1, record_line(good, 66)),
       "line " + line_67 + ": record 66 is given twice (first on line " + line_66 + ")"},
      {"no record count",
       good.substr(0, good.find("records 256")) + good.substr(good.find("records 256") + 12),
       "the records line is missing"},
      {"larger than any text read", good + std::string((16 << 20) + 1 - good.size(), '#'),
       "size 16777217: larger than 16777216 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place.put_text("font16.tbl.txt", c.text);
    place.put("font16.tbl", test_table());
    remove_file(place.dir.file("font16.dc6"));
    const RunResult run = place.run("font16.pcx");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, sheet_run_messages(kCellWidth, kCellHeight) +
                           "font16.tbl.txt is not a good width table text (" + c.message +
                           ")\nfont16.tbl is not written\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(place.bytes("font16.dc6"), test_font());
    EXPECT_EQ(differences(place.bytes("font16.tbl"), test_table()), "");
  }

  // A good text, but the old table beside the font is refused: it is kept as it is.
  place.put_text("font16.tbl.txt", good);
  const Bytes bad = edited(test_table(), [](Bytes& b) { b[10] = 0; });
  place.put("font16.tbl", bad);
  RunResult run = place.run("font16.pcx");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.out,
      sheet_run_messages(kCellWidth, kCellHeight) +
          "font16.tbl is not a good width table (line height 0)\nfont16.tbl is not written\n");
  EXPECT_EQ(place.bytes("font16.tbl"), bad);
  EXPECT_EQ(place.bytes("font16.dc6"), test_font());

  // A sheet whose table would replace it: x.tbl gives the font x.dc6, whose table is x.tbl.
  place.put("x.tbl", place.bytes("font16.pcx"));
  place.put_text("x.tbl.txt", good);
  run = place.run("x.tbl");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, sheet_run_messages(kCellWidth, kCellHeight));
  EXPECT_EQ(run.err, "can't write x.tbl: it is the input file\n");
  EXPECT_EQ(place.bytes("x.dc6"), test_font());
  EXPECT_EQ(place.bytes("x.tbl"), place.bytes("font16.pcx"));
}

TEST(WidthTableRuns, WarningsLeaveTheStatusAlone) {
  const struct {
    const char* what;
    std::function<void(PlainTable&)> edit;
    std::string warnings;  // each after "warning: font16.tbl: "
  } cases[] = {
      {"a code that is not its index", [](PlainTable& t) { t.records[3].code = 0x41; },
       "record 3: code U+0041 is not the record's index (3): the glyphs are looked up by "
       "position\n"},
      {"a width wider than the cell", [](PlainTable& t) { t.records[66].width = 11; },
       "record 66: width 11 is wider than the cell (10)\n"},
      {"width 0 for a cell with ink", [](PlainTable& t) { t.records[66].width = 0; },
       "record 66: width 0, but frame 66 has ink\n"},
      {"width 0 for an empty cell",
       [](PlainTable& t) {
         t.records[66].frame = 0;
         t.records[66].width = 0;
       },
       ""},
      {"a height other than the line height", [](PlainTable& t) { t.records[66].height = 12; },
       "record 66: height 12 is not the line height (13)\n"},
      {"an empty record 0", [](PlainTable& t) { t.records[0].width = 0; },
       "record 0 is empty (width 0); codes without a record of their own fall back to it\n"},
      {"in record order",
       [](PlainTable& t) {
         t.records[70].width = 12;
         t.records[3].height = 1;
       },
       "record 3: height 1 is not the line height (13)\nwarning: font16.tbl: record 70: width 12 "
       "is wider than the cell (10)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlainTable table = table_with_odd_bytes();
    c.edit(table);
    Place place;
    place.put("font16.dc6", test_font());
    place.put("font16.tbl", plain_table_bytes(table));
    RunResult run = place.run("font16.dc6");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, font_run_messages(kCellWidth, kCellHeight) + kTextWritten);
    EXPECT_EQ(run.err, c.warnings.empty() ? "" : "warning: font16.tbl: " + c.warnings);
    // The way back says the same of the text, naming its lines, and writes the table as it was.
    remove_file(place.dir.file("font16.dc6"));
    run = place.run("font16.pcx");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, sheet_run_messages(kCellWidth, kCellHeight) + kTableWritten);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'),
              std::count(c.warnings.begin(), c.warnings.end(), '\n'));
    EXPECT_EQ(run.err.find("warning: font16.tbl.txt: line "),
              run.err.empty() ? std::string::npos : 0);
    EXPECT_EQ(differences(place.bytes("font16.tbl"), plain_table_bytes(table)), "");
  }
}

TEST(WidthTableRuns, NamesFollowTheCaseRule) {
  const struct {
    const char* font;
    const char* table;
    const char* sheet;
    const char* text;
  } cases[] = {
      {"FONT16.DC6", "FONT16.TBL", "FONT16.PCX", "FONT16.TBL.TXT"},
      {"Mixed.Dc6", "Mixed.tbl", "Mixed.pcx", "Mixed.tbl.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font);
    Place place;
    place.put(c.font, test_font());
    place.put(c.table, test_table());
    RunResult run = place.run(c.font);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, font_run_messages(kCellWidth, kCellHeight) + "width table " + c.table +
                           " written as " + c.text + "\n");
    EXPECT_TRUE(place.has(c.text));
    remove_file(place.dir.file(c.table));
    run = place.run(c.sheet);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(differences(place.bytes(c.table), test_table()), "");
  }
  // Upper case there and back lands on the table it started from, and on nothing beside it.
  Place place;
  place.put("FONT16.DC6", test_font());
  place.put("FONT16.TBL", test_table());
  EXPECT_EQ(place.run("FONT16.DC6").status, 0);
  remove_file(place.dir.file("FONT16.DC6"));
  const RunResult back = place.run("FONT16.PCX");
  EXPECT_EQ(back.status, 0);
  EXPECT_EQ(back.out, sheet_run_messages(kCellWidth, kCellHeight) +
                          "width table FONT16.TBL written from FONT16.TBL.TXT\n");
  EXPECT_EQ(list_dir(place.dir.path),
            (std::vector<std::string>{"FONT16.DC6", "FONT16.PCX", "FONT16.TBL", "FONT16.TBL.TXT",
                                      "stderr.txt", "stdout.txt"}));
  EXPECT_EQ(differences(place.bytes("FONT16.TBL"), test_table()), "");
}

TEST(WidthTableRuns, WithoutATableOrATextTheRunsAreAsBefore) {
  Place place;
  place.put("font16.dc6", test_font());
  RunResult run = place.run("font16.dc6");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, font_run_messages(kCellWidth, kCellHeight));
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(place.has("font16.tbl.txt"));
  // A table beside the font is left alone by a sheet without a text.
  const Bytes odd = edited(test_table(), [](Bytes& b) { b[10] = 0; });
  place.put("font16.tbl", odd);
  run = place.run("font16.pcx");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, sheet_run_messages(kCellWidth, kCellHeight));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(place.bytes("font16.tbl"), odd);
  // A font named as its own table would be (a.dc6.tbl) has none.
  place.put("a.dc6.tbl", test_font());
  run = place.run("a.dc6.tbl");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, font_run_messages(kCellWidth, kCellHeight));
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(place.has("a.dc6.tbl.txt"));
}

}  // namespace

// The font check (which files it accepts, and what it answers), and where the decoder puts
// each frame's pixels on the sheet.
#include "dc6/dc6_decoder.h"

#include <gtest/gtest.h>

#include <set>

#include "dc6/dc6_encoder.h"
#include "driver/messages.h"
#include "fuzz/fuzz_paths.h"
#include "tests/dc6_file_cases.h"
#include "tests/test_support.h"

namespace {

const char* answer_name(Dc6Answer a) {
  switch (a) {
    case Dc6Answer::refused:
      return "refused";
    case Dc6Answer::too_large:
      return "too large";
    case Dc6Answer::drawn:
      return "drawn";
  }
  return "?";
}

TEST(CheckDc6Font, AnswersEveryFileOfTheTable) {
  // Each refusal with the reason of its row (as the run words it), and every flaw the check
  // knows among the rows.
  std::set<Dc6Flaw> flaws;
  for (const Dc6FileCase& c : dc6_file_cases()) {
    SCOPED_TRACE(testing::Message() << c.name << ", " << answer_name(c.answer));
    const Dc6Image image = dc6_image_from_bytes(c.file.data(), c.file.size());
    ASSERT_TRUE(image.bytes.data);
    std::int32_t width = -99;
    std::int32_t height = -99;
    const Dc6FontCheck check = check_dc6_font(image, width, height);
    flaws.insert(check.flaw);
    EXPECT_EQ(check.is_font(), c.answer == Dc6Answer::drawn);
    EXPECT_EQ(dc6_flaw_reason(check), c.reason);
    EXPECT_EQ(check.flaw == Dc6Flaw::sheet_too_large, c.answer == Dc6Answer::too_large);
    if (!check.is_font()) continue;
    EXPECT_EQ(width, c.cell_width);
    EXPECT_EQ(height, c.cell_height);
    EXPECT_TRUE(sheet_size_fits(width, height));
  }
  EXPECT_EQ(flaws.size(), static_cast<std::size_t>(Dc6Flaw::run_stream_past_end) + 1);
}

TEST(CheckDc6Font, EveryPrefixOfAFontIsRefusedUntilOnlyTerminatorBytesAreMissing) {
  // A font of 256 frames in the order of their glyphs, and one of 40 frames shared by the 256
  // glyphs and stored in reverse order of use (glyph 0 uses the last), so that a cut removes
  // frames that early glyphs point to while later glyphs' frames are still whole. Only the
  // terminator bytes of the last frame in the file lie outside every stream. Whatever a
  // prefix is, the fuzz target's path through it holds.
  std::vector<TestFrame> frames;
  for (int f = 0; f < 40; ++f) {
    GlyphSheetPtr cell = make_bitmap(3, 4, random_pixels(3 * 4, static_cast<std::uint32_t>(f) + 1));
    Bytes stream(glyph_runs_capacity(3, 4));
    stream.resize(encode_glyph_runs(stream.data(), cell.get(), 0, 0, 3, 4) - kDc6TerminatorSize);
    frames.push_back(TestFrame{3, 4, stream});
  }
  std::vector<int> pointers(256);
  for (int i = 0; i < 256; ++i) pointers[static_cast<std::size_t>(i)] = 39 - i % 40;
  const Bytes out_of_order = assemble_dc6(frames, pointers);

  for (const Bytes& font : {font_4x2(), out_of_order}) {
    SCOPED_TRACE(font.size());
    for (std::size_t n = 0; n <= font.size(); ++n) {
      const Dc6Image image = dc6_image_from_bytes(font.data(), n);
      std::int32_t w = 0;
      std::int32_t h = 0;
      EXPECT_EQ(check_dc6_font(image, w, h).is_font(), n + kDc6TerminatorSize >= font.size()) << n;
      const char* broken = dc6_font_path(font.data(), n);
      EXPECT_EQ(broken, nullptr) << n << ": " << broken;
    }
  }
}

TEST(Dc6RunStreamFits, TheLengthRuleDecidesWhatMustLieInsideTheBuffer) {
  // A literal run whose count byte lies inside data_length is read whole: its pixels must
  // be in the buffer. Bytes after data_length need not be.
  const Bytes stream = {0x82, 0x02, 5, 6, 0x80};
  EXPECT_TRUE(dc6_run_stream_fits(stream.data(), stream.size(), 5));
  EXPECT_TRUE(dc6_run_stream_fits(stream.data(), 4, 2));   // 0x82, then 0x02 with 5 and 6
  EXPECT_FALSE(dc6_run_stream_fits(stream.data(), 3, 2));  // the run's 6 is missing
  EXPECT_TRUE(dc6_run_stream_fits(stream.data(), 0, 0));
  EXPECT_TRUE(dc6_run_stream_fits(stream.data(), 0, -7));
  EXPECT_FALSE(dc6_run_stream_fits(stream.data(), 5, 6));
}

// A sheet of 16 x 16 cells of 4 x 2 pixels, all 0, for drawing single frames into.
GlyphSheetPtr blank_sheet(int cell_w = 4, int cell_h = 2) {
  return make_bitmap(16 * cell_w, 16 * cell_h, Bytes(256 * area(cell_w, cell_h), 0));
}

int pixel(const GlyphSheetPtr& sheet, int x, int y) { return sheet->line[y][x]; }

int count_nonzero(const GlyphSheetPtr& sheet) {
  int n = 0;
  for (std::uint8_t p : bitmap_pixels(sheet.get())) n += p != 0;
  return n;
}

struct Drawn {
  int x, y, value;
};

struct FrameCase {
  const char* name;
  Bytes stream;
  std::int32_t data_length;
  int left_x, bottom_y;      // cell origin on a 64 x 32 sheet of 4 x 2 cells
  std::vector<Drawn> drawn;  // every non-zero pixel afterwards
};

TEST(DecodeDc6Frame, DrawsEachCodeFromTheBottomRowUpDroppingWhatFallsOffTheSheet) {
  const Bytes two_rows = {0x82, 0x02, 0x05, 0x06, 0x80, 0x01, 0x07, 0x80};
  const FrameCase cases[] = {
      {"bottom row first", two_rows, 8, 0, 1, {{2, 1, 5}, {3, 1, 6}, {0, 0, 7}}},
      {"a literal run begun within the length is read whole",
       two_rows,
       3,
       0,
       1,
       {{2, 1, 5}, {3, 1, 6}}},
      {"data_length 0 draws nothing", two_rows, 0, 0, 1, {}},
      {"negative data_length draws nothing", two_rows, -1, 0, 1, {}},
      {"only row ends", {0x80, 0x80}, 2, 0, 1, {}},
      {"empty literal run", {0x00, 0x80}, 2, 0, 1, {}},
      {"a skip leaves pixels untouched", {0x85, 0x02, 7, 9}, 4, 8, 5, {{13, 5, 7}, {14, 5, 9}}},
      {"index 0 from a literal run stays 0", {0x03, 0, 4, 0}, 4, 4, 3, {{5, 3, 4}}},
      {"past the cell's right edge into the next cell", {0x84, 0x01, 3}, 3, 0, 1, {{4, 1, 3}}},
      {"past the sheet's right edge is dropped", {0x83, 0x03, 1, 2, 3}, 5, 60, 1, {{63, 1, 1}}},
      {"skips far beyond the sheet", {0xFF, 0xFF, 0xFF, 0x01, 1}, 5, 0, 1, {}},
      {"rows above the top of the sheet are dropped", {0x80, 0x80, 0x01, 9}, 4, 0, 1, {}},
      {"extra rows run into the cell above", {0x80, 0x80, 0x01, 9}, 4, 4, 3, {{4, 1, 9}}},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    GlyphSheetPtr sheet = blank_sheet();
    decode_dc6_frame(c.stream.data(), sheet.get(), c.data_length, c.left_x, c.bottom_y);
    for (const Drawn& d : c.drawn) EXPECT_EQ(pixel(sheet, d.x, d.y), d.value) << d.x << "," << d.y;
    EXPECT_EQ(count_nonzero(sheet), static_cast<int>(c.drawn.size()));
  }
}

TEST(Dc6FontToSheet, PutsGlyphsInTheirCells) {
  // An 8 x 16 font whose glyph 65 has row r (from the bottom) holding index r + 1 at its
  // left edge; every other glyph empty.
  std::vector<TestFrame> frames(256, TestFrame{8, 16, Bytes(16, 0x80)});
  Bytes stream;
  for (int r = 0; r < 16; ++r)
    stream.insert(stream.end(), {0x01, static_cast<std::uint8_t>(r + 1), 0x80});
  frames[65].stream = stream;
  const Bytes file = assemble_dc6(frames);
  const Dc6Image image = dc6_image_from_bytes(file.data(), file.size());

  GlyphSheetPtr sheet = dc6_font_to_sheet(image);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->w, 128);
  EXPECT_EQ(sheet->h, 256);
  EXPECT_EQ(pixel(sheet, 8, 79), 1);   // glyph 65: column 1, row 4; first row drawn at the bottom
  EXPECT_EQ(pixel(sheet, 8, 64), 16);  // and the sixteenth at the top
  EXPECT_EQ(count_nonzero(sheet), 16);
  EXPECT_EQ(bitmap_pixels(sheet.get()), decode_dc6_sheet_for_test(file, 8, 16));
}

TEST(Dc6FontToSheet, LaterFramesDrawOverEarlierOnes) {
  // Glyph 0's bottom row runs 6 pixels into glyph 1's cell; glyph 1 then skips 1 pixel and
  // draws 1: the skip keeps glyph 0's pixel, the literal replaces the next.
  std::vector<TestFrame> frames(256, TestFrame{4, 2, {0x80, 0x80}});
  frames[0].stream = {0x06, 1, 1, 1, 1, 1, 1};
  frames[1].stream = {0x81, 0x01, 2};
  const Bytes file = assemble_dc6(frames);
  const Dc6Image image = dc6_image_from_bytes(file.data(), file.size());
  GlyphSheetPtr sheet = dc6_font_to_sheet(image);
  ASSERT_TRUE(sheet);
  const Bytes row(sheet->line[1], sheet->line[1] + 8);
  EXPECT_EQ(row, (Bytes{1, 1, 1, 1, 1, 2, 0, 0}));
}

TEST(Dc6FontToSheet, FramesAreFoundOnlyThroughTheirPointers) {
  // Two frames stored, glyphs alternating between them.
  std::vector<TestFrame> frames = {{2, 1, {0x01, 3}}, {2, 1, {0x81, 0x01, 4}}};
  std::vector<int> pointers;
  for (int i = 0; i < 256; ++i) pointers.push_back(i % 2);
  const Bytes file = assemble_dc6(frames, pointers);
  const Dc6Image image = dc6_image_from_bytes(file.data(), file.size());
  GlyphSheetPtr sheet = dc6_font_to_sheet(image);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(bitmap_pixels(sheet.get()), decode_dc6_sheet_for_test(file, 2, 1));
  EXPECT_EQ(pixel(sheet, 0, 0), 3);
  EXPECT_EQ(pixel(sheet, 3, 0), 4);
}

TEST(Dc6FontToSheet, SheetsBeyondTheSizeLimitsAreRefused) {
  // The fonts at the limits are in the table of DC6 files; those well formed but whose sheet
  // cannot be held, which the check refuses for that alone, are refused here too, before any
  // sheet is made.
  for (const Dc6FileCase& c : dc6_file_cases()) {
    if (c.answer != Dc6Answer::too_large) continue;
    SCOPED_TRACE(c.name);
    const Dc6Image image = dc6_image_from_bytes(c.file.data(), c.file.size());
    std::int32_t w = 0, h = 0;
    ASSERT_EQ(check_dc6_font(image, w, h).flaw, Dc6Flaw::sheet_too_large);
    EXPECT_FALSE(dc6_font_to_sheet(image));
  }
  // Sizes no font has.
  EXPECT_FALSE(sheet_size_fits(0, 16));
  EXPECT_FALSE(sheet_size_fits(-1, -1));
}

}  // namespace

// Choice of direction, output names and the sheet check.
#include <gtest/gtest.h>

#include "driver/conversion_runs.h"
#include "driver/output_name.h"
#include "tests/test_support.h"

namespace {

// The whole argument is searched, folders included: dir.dc6/x counts as a font though its file
// name has no extension, while fontdc6, without the dot, does not.
TEST(NamesDc6Font, FindsTheExtensionAnywhereInAnyCase) {
  const struct { const char* name; bool font; } cases[] = {
      {"font.dc6", true},  {"FONT.DC6", true},  {"x.Dc6", true},     {"a.dc6.bak", true},
      {"dir.dc6/x", true}, {"font.pcx", false}, {"x.bmp", false},    {"dc6", false},
      {".dc", false},      {"", false},         {"font.dc7", false}, {"fontdc6", false},
  };
  for (const auto& c : cases) EXPECT_EQ(names_dc6_font(c.name), c.font) << c.name;
}

// Four characters go whatever they are, counted back from the end of the file name only: sheet
// loses "heet" and gives s.dc6, and abcd leaves the bare extension. With fewer than four after the
// last slash nothing is cut.
TEST(MakeOutputName, ReplacesTheLastFourCharactersOfTheFileName) {
  const struct { const char* input; const char* extension; const char* output; } cases[] = {
      {"font.pcx", ".dc6", "font.dc6"},
      {"FONT.PCX", ".dc6", "FONT.dc6"},       // the name keeps its case
      {"x.bmp", ".dc6", "x.dc6"},
      {"sheet", ".dc6", "s.dc6"},
      {"font.dc6", ".pcx", "font.pcx"},
      {"a.dc6.bak", ".pcx", "a.dc6.pcx"},
      {"dir/sub/font.pcx", ".dc6", "dir/sub/font.dc6"},
      {"abcd", ".dc6", ".dc6"},
      {"ab", ".dc6", "ab.dc6"},               // shorter names get the extension appended
      {"dir/abc", ".dc6", "dir/abc.dc6"},     // not written into the directory's name
      {"long.directory/x", ".dc6", "long.directory/x.dc6"},
      {"", ".dc6", ".dc6"},
  };
  for (const auto& c : cases) EXPECT_EQ(make_output_name(c.input, c.extension), c.output) << c.input;
}

// The cell size is written for refused pictures too, as the sides divided by 16 and rounded down:
// 250 / 16 gives 15, and 15 / 16 gives 0.
TEST(CheckSheetFont, NeedsBothSidesMultiplesOf16) {
  const struct { int w, h; bool sheet; std::int32_t cell_w, cell_h; } cases[] = {
      {128, 256, true, 8, 16}, {136, 256, false, 8, 16}, {128, 250, false, 8, 15},
      {16, 16, true, 1, 1},    {15, 16, false, 0, 1},
  };
  for (const auto& c : cases) {
    BitmapPtr picture(create_bitmap(c.w, c.h));
    // No case expects -1, so a size left unwritten fails.
    std::int32_t w = -1, h = -1;
    EXPECT_EQ(check_sheet_font(picture.get(), w, h), c.sheet) << c.w << "x" << c.h;
    EXPECT_EQ(w, c.cell_w);
    EXPECT_EQ(h, c.cell_h);
  }
}

}  // namespace

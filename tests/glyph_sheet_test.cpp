// The sheet check that decides whether a picture is a glyph sheet.
#include "common/glyph_sheet.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace {

TEST(CheckSheetFont, GivesTheCellSizeAndWhetherBothSidesAreMultiplesOf16) {
  const struct {
    int w, h;
    bool sheet;
    std::int32_t cell_w, cell_h;
  } cases[] = {
      {128, 256, true, 8, 16}, {136, 256, false, 8, 16}, {128, 250, false, 8, 15},
      {16, 16, true, 1, 1},    {15, 16, false, 0, 1},
  };
  for (const auto& c : cases) {
    GlyphSheetPtr picture(create_bitmap(c.w, c.h));
    std::int32_t w = -1, h = -1;
    EXPECT_EQ(check_sheet_font(picture.get(), w, h), c.sheet) << c.w << "x" << c.h;
    EXPECT_EQ(w, c.cell_w);
    EXPECT_EQ(h, c.cell_h);
  }
}

}  // namespace

// The sheet type: making a picture, and the check that decides whether a picture is a glyph
// sheet.
#include "common/glyph_sheet.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/test_support.h"

namespace {

TEST(CreateGlyphSheet, MakesAPictureOfZerosWhoseRowsFollowOneAnother) {
  for (const auto& size : {std::pair<int, int>{1, 1}, {5, 3}, {16, 16}, {65535, 1}, {1, 65535}}) {
    GlyphSheetPtr sheet = create_glyph_sheet(size.first, size.second);
    ASSERT_TRUE(sheet) << size.first << " x " << size.second;
    EXPECT_EQ(sheet->w, size.first);
    EXPECT_EQ(sheet->h, size.second);
    for (int y = 0; y < sheet->h; ++y) {
      ASSERT_EQ(sheet->line[y], sheet->line[0] + area(sheet->w, y));
    }
    EXPECT_EQ(bitmap_pixels(sheet.get()), Bytes(area(size.first, size.second), 0));
  }
}

TEST(CreateGlyphSheet, RefusesSizesBeyondTheLimits) {
  // 16384 x 16384 is the most pixels allowed: one row more is refused.
  const std::pair<int, int> refused[] = {{0, 1},     {1, 0},         {-1, 5},       {65536, 1},
                                         {1, 65536}, {16384, 16385}, {65535, 65535}};
  for (const auto& size : refused) {
    EXPECT_FALSE(create_glyph_sheet(size.first, size.second)) << size.first << " x " << size.second;
  }
}

// A picture over rows of another block gives the block back through its own release.
int released = 0;
void count_release(void* block) {
  ++released;
  std::free(block);
}

TEST(AdoptGlyphRows, TakesTheRowsAsTheyLieAndReleasesTheirBlockWithThePicture) {
  auto* block = static_cast<std::uint8_t*>(std::malloc(40));
  for (int i = 0; i < 40; ++i) block[i] = static_cast<std::uint8_t>(i);
  // Rows in reverse order, 10 bytes apart, 8 pixels wide.
  std::uint8_t* rows[] = {block + 30, block + 20, block + 10, block};
  released = 0;
  {
    GlyphSheetPtr sheet = adopt_glyph_rows(8, 4, rows, block, count_release);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->line[0][0], 30);
    EXPECT_EQ(sheet->line[3][7], 7);
    EXPECT_EQ(released, 0);
  }
  EXPECT_EQ(released, 1);
}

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
    GlyphSheetPtr picture = create_glyph_sheet(c.w, c.h);
    std::int32_t w = -1, h = -1;
    EXPECT_EQ(check_sheet_font(picture.get(), w, h), c.sheet) << c.w << "x" << c.h;
    EXPECT_EQ(w, c.cell_w);
    EXPECT_EQ(h, c.cell_h);
  }
}

}  // namespace

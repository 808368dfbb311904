// The font encoder: the run streams it writes for single cells, and the layout of whole font
// files (that written fonts pass the check with their cell size, and draw back to their
// sheet, is in round_trip_test.cpp).
#include "dc6/dc6_encoder.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace {

// Encodes the whole of a width x height picture given row by row (top row first).
Bytes encode_cell(int width, int height, const Bytes& pixels) {
  GlyphSheetPtr sheet = make_bitmap(width, height, pixels);
  Bytes out(glyph_runs_capacity(width, height));
  out.resize(encode_glyph_runs(out.data(), sheet.get(), 0, 0, width, height));
  return out;
}

Bytes repeat(std::size_t n, std::uint8_t v) { return Bytes(n, v); }

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

const Bytes kTerminators = {0xEE, 0xEE, 0xEE};

struct RowCase {
  const char* name;
  Bytes row;       // one row, left to right
  Bytes expected;  // its run stream, end-of-row code included
};

TEST(EncodeGlyphRuns, CodesOneRowInMaximalRunsCutAt127) {
  const RowCase cases[] = {
      {"trailing background is not written", {7, 0, 0, 0}, {0x01, 0x07, 0x80}},
      {"row without glyph pixels", {0, 0, 0}, {0x80}},
      {"leading background", {0, 0, 9}, {0x82, 0x01, 0x09, 0x80}},
      {"alternating", {1, 0, 2, 0, 3}, {0x01, 1, 0x81, 0x01, 2, 0x81, 0x01, 3, 0x80}},
      {"indices that look like codes stay pixel bytes",
       {0x80, 0xEE, 0x0A, 0xFF, 0x7F},
       {0x05, 0x80, 0xEE, 0x0A, 0xFF, 0x7F, 0x80}},
      {"background run of 127", concat({repeat(127, 0), {4}}), {0xFF, 0x01, 4, 0x80}},
      {"background run of 128", concat({repeat(128, 0), {4}}), {0xFF, 0x81, 0x01, 4, 0x80}},
      {"background run of 254", concat({repeat(254, 0), {4}}), {0xFF, 0xFF, 0x01, 4, 0x80}},
      {"background run of 126", concat({repeat(126, 0), {4}}), {0xFE, 0x01, 4, 0x80}},
      {"glyph run of 127", repeat(127, 3), concat({{0x7F}, repeat(127, 3), {0x80}})},
      {"glyph run of 128", repeat(128, 3), concat({{0x7F}, repeat(127, 3), {0x01, 3, 0x80}})},
      {"glyph run of 300", repeat(300, 3),
       concat({{0x7F}, repeat(127, 3), {0x7F}, repeat(127, 3), {0x2E}, repeat(46, 3), {0x80}})},
      {"long background after a glyph, then trailing background",
       concat({{5}, repeat(200, 0), {6}, repeat(300, 0)}),
       {0x01, 5, 0xFF, 0xC9, 0x01, 6, 0x80}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int width = static_cast<int>(c.row.size());
    EXPECT_EQ(encode_cell(width, 1, c.row), concat({c.expected, kTerminators}));
  }
}

TEST(EncodeGlyphRuns, WritesBottomRowFirst) {
  // Top row 7 0 0 0, bottom row 0 0 5 6.
  const Bytes cell = {7, 0, 0, 0, 0, 0, 5, 6};
  EXPECT_EQ(encode_cell(4, 2, cell),
            (Bytes{0x82, 0x02, 0x05, 0x06, 0x80, 0x01, 0x07, 0x80, 0xEE, 0xEE, 0xEE}));
}

TEST(EncodeGlyphRuns, EmptyCellsGiveOnlyRowEndsAndTerminators) {
  GlyphSheetPtr sheet = make_bitmap(4, 4, Bytes(16, 0));
  Bytes out(glyph_runs_capacity(4, 4));
  // Height 0: no rows at all.
  EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(encode_glyph_runs(
                                                 out.data(), sheet.get(), 0, 0, 4, 0))),
            kTerminators);
  // Width 0: every row is the single end-of-row code.
  EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(encode_glyph_runs(
                                                 out.data(), sheet.get(), 1, 1, 0, 3))),
            (Bytes{0x80, 0x80, 0x80, 0xEE, 0xEE, 0xEE}));
}

TEST(EncodeGlyphRuns, CodesEachCellFromItsOwnPixelsWithinItsCapacity) {
  // Cells of 5 x 3 on a sheet full of worst-case alternating pixels: each cell's stream is the
  // one of the cell cut out on its own, fits the stated capacity, and leaves every byte after
  // it as it was.
  const int w = 5, h = 3;
  const int sheet_w = 16 * w;
  Bytes pixels(static_cast<std::size_t>(sheet_w) * 16 * h);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = (i % 2) ? 0 : static_cast<std::uint8_t>(1 + i % 250);
  }
  GlyphSheetPtr sheet = make_bitmap(sheet_w, 16 * h, pixels);
  const std::size_t capacity = glyph_runs_capacity(w, h);
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    const int x = w * (c % 16);
    const int y = h * (c / 16);
    Bytes alone;
    for (int r = 0; r < h; ++r) {
      const auto row = pixels.begin() + static_cast<long>(y + r) * sheet_w + x;
      alone.insert(alone.end(), row, row + w);
    }
    Bytes out(capacity + 64, 0xAA);
    const std::size_t n = encode_glyph_runs(out.data(), sheet.get(), x, y, w, h);
    ASSERT_LE(n, capacity);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(n)), encode_cell(w, h, alone));
    EXPECT_EQ(Bytes(out.begin() + static_cast<long>(n), out.end()), Bytes(out.size() - n, 0xAA));
  }
}

TEST(EncodeGlyphRuns, ACellNotWhollyOnTheSheetWritesNothing) {
  GlyphSheetPtr sheet = make_bitmap(80, 48, Bytes(80 * 48, 7));
  const struct { int x, y; } corners[] = {{80 - 2, 0}, {0, -1}, {-1, 0}, {0, 48 - 2}};
  for (const auto& corner : corners) {
    SCOPED_TRACE(testing::Message() << corner.x << "," << corner.y);
    Bytes out(glyph_runs_capacity(5, 3), 0xAA);
    EXPECT_EQ(encode_glyph_runs(out.data(), sheet.get(), corner.x, corner.y, 5, 3), 0u);
    EXPECT_EQ(out, Bytes(out.size(), 0xAA));
  }
}

TEST(BuildDc6Font, AllBackgroundSheetHasTheFixedLayout) {
  GlyphSheetPtr sheet = make_bitmap(128, 256, Bytes(128 * 256, 0));
  const Bytes file = font_bytes_of(sheet.get(), 8, 16);
  // Each frame: its header, 16 row ends and the terminators; frame b right after frame b - 1.
  const std::size_t frame_size = kDc6FrameHeaderSize + 16 + kDc6TerminatorSize;
  ASSERT_EQ(file.size(), kDc6FirstFrameOffset + frame_size * 256);
  EXPECT_EQ(
      Bytes(file.begin(), file.begin() + kDc6HeaderSize),
      (Bytes{6, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 1, 0, 0, 0, 0, 1, 0, 0}));
  for (std::size_t b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::size_t at = kDc6FirstFrameOffset + frame_size * b;
    ASSERT_EQ(dc6_frame_at(file, b), at);
    const auto field = [&](std::size_t offset) { return load_le32(&file[at + offset]); };
    EXPECT_EQ(field(kDc6ReservedAOffset), 0);
    EXPECT_EQ(field(kDc6WidthOffset), 8);
    EXPECT_EQ(field(kDc6HeightOffset), 16);
    EXPECT_EQ(field(kDc6OffsetXOffset), 0);
    EXPECT_EQ(field(kDc6OffsetYOffset), 0);
    EXPECT_EQ(field(kDc6ReservedBOffset), 0);
    EXPECT_EQ(field(kDc6NextFrameOffset), static_cast<std::int32_t>(at + frame_size));
    EXPECT_EQ(field(kDc6DataLengthOffset), 16);
    EXPECT_EQ(Bytes(file.begin() + static_cast<long>(at + kDc6FrameHeaderSize),
                    file.begin() + static_cast<long>(at + frame_size)),
              concat({repeat(16, 0x80), kTerminators}));
  }
}

TEST(BuildDc6Font, EachGlyphComesFromItsCell) {
  // Glyph 17 of an 8 x 16 font is the cell at (8, 16): mark its bottom-left pixel only.
  Bytes pixels(128 * 256, 0);
  pixels[static_cast<std::size_t>(16 + 15) * 128 + 8] = 42;
  GlyphSheetPtr sheet = make_bitmap(128, 256, pixels);
  const Bytes file = font_bytes_of(sheet.get(), 8, 16);
  const std::size_t at = dc6_frame_at(file, 17);
  EXPECT_EQ(load_le32(&file[at + kDc6DataLengthOffset]), 2 + 16);
  const auto stream = file.begin() + static_cast<long>(at + kDc6FrameHeaderSize);
  EXPECT_EQ(Bytes(stream, stream + 3), (Bytes{0x01, 42, 0x80}));
  // Every other glyph is empty.
  for (std::size_t b = 0; b < 256; ++b) {
    if (b == 17) continue;
    EXPECT_EQ(load_le32(&file[dc6_frame_at(file, b) + kDc6DataLengthOffset]), 16) << b;
  }
}

TEST(BuildDc6Font, RefusesCellsLargerThanTheSheet) {
  GlyphSheetPtr sheet = make_bitmap(16, 16, Bytes(256, 0));
  EXPECT_FALSE(build_dc6_font(sheet.get(), 2, 1).bytes.data);
  EXPECT_FALSE(build_dc6_font(sheet.get(), 1, 2).bytes.data);
  EXPECT_TRUE(build_dc6_font(sheet.get(), 1, 1).bytes.data);
}

TEST(BuildDc6Font, TheLargestFontWithinTheLimitsIsWithinTheInputBound) {
  // A font file larger than kDc6MaxFileSize is refused unread: the costliest font the encoder
  // can write, for cells at the limits of every shape, must not be.
  for (const auto& cell :
       {std::make_pair(1024, 1024), std::make_pair(4095, 256), std::make_pair(256, 4095),
        std::make_pair(4095, 1), std::make_pair(1, 4095), std::make_pair(2047, 512)}) {
    SCOPED_TRACE(std::to_string(cell.first) + " x " + std::to_string(cell.second));
    ASSERT_TRUE(sheet_size_fits(cell.first, cell.second));
    const std::int64_t costliest =
        static_cast<std::int64_t>(kDc6FirstFrameOffset) +
        256 * static_cast<std::int64_t>(kDc6FrameHeaderSize +
                                        glyph_runs_capacity(cell.first, cell.second));
    EXPECT_LE(costliest, kDc6MaxFileSize);
  }
}

}  // namespace

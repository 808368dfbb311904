// The PNG sheet writer: what it writes, read back plainly (tests/plain_png.h) and by the
// reader; the same bytes every run; and the stream of blocks it hands to its sink.
#include "png/png_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "png/png_decoder.h"
#include "tests/plain_png.h"
#include "tests/test_support.h"

namespace {

// 256 colours of their own, none repeated.
PaletteColours distinct_palette() {
  PaletteColours p{};
  for (std::size_t i = 0; i < kPaletteColours; ++i) {
    p[3 * i] = static_cast<std::uint8_t>(i);
    p[3 * i + 1] = static_cast<std::uint8_t>(i * 5 + 1);
    p[3 * i + 2] = static_cast<std::uint8_t>(255 - i);
  }
  return p;
}

// A sheet of 16 x 16 cells of 5 x 7 pixels: in each cell an "F" (asymmetric, so that a flip
// or a swap of sides shows) drawn in index c of the cell, the cell's own mark (its code in the
// bottom row, as bits), and the background 0.
Bytes f_sheet_pixels() {
  const char* const kF[7] = {"####.", "#....", "###..", "#....", "#....", ".....", "....."};
  const int width = 16 * 5;
  Bytes pixels(area(width, 16 * 7), 0);
  for (int c = 0; c < 256; ++c) {
    const int left = 5 * (c % 16);
    const int top = 7 * (c / 16);
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 5; ++x) {
        std::uint8_t v = kF[y][x] == '#' ? static_cast<std::uint8_t>(c) : 0;
        if (y == 6) v = (c >> x & 1) ? 255 : 0;
        pixels[static_cast<std::size_t>((top + y) * width + left + x)] = v;
      }
    }
  }
  return pixels;
}

TEST(EncodeSheetPng, WritesTheSheetAsIndicesWithAllTheColoursAndNoOtherChunk) {
  const Bytes pixels = f_sheet_pixels();
  GlyphSheetPtr sheet = make_bitmap(80, 112, pixels);
  const PaletteColours colours = distinct_palette();
  OwnedBytes out;
  ASSERT_TRUE(encode_sheet_png(sheet.get(), colours, out));
  const Bytes file(out.data.get(), out.data.get() + out.size);

  // Read the plain way: 8-bit indices, not interlaced, every row of filter type 0, all 256
  // colours, and IHDR, PLTE, the IDAT chunks and IEND only.
  const PlainIndexedPng plain = read_plain_indexed_png(file);
  ASSERT_TRUE(plain.ok);
  EXPECT_EQ(plain.width, 80);
  EXPECT_EQ(plain.height, 112);
  EXPECT_EQ(plain.pixels, pixels);
  EXPECT_EQ(plain.plte, Bytes(colours.begin(), colours.end()));
  ASSERT_GE(plain.types.size(), 4u);
  EXPECT_EQ(plain.types[0], "IHDR");
  EXPECT_EQ(plain.types[1], "PLTE");
  EXPECT_EQ(plain.types.back(), "IEND");
  for (std::size_t i = 2; i + 1 < plain.types.size(); ++i) EXPECT_EQ(plain.types[i], "IDAT");

  // And by the reader, as the sheet-to-font direction reads it.
  const PngPicture read = read_png_indices(file.data(), file.size());
  ASSERT_EQ(read.kind, PngKind::indexed);
  EXPECT_EQ(bitmap_pixels(read.indices.get()), pixels);
  EXPECT_EQ(read.palette.colours, 256);
  EXPECT_EQ(read.palette.rgb, colours);
}

TEST(EncodeSheetPng, KeepsEveryPixelOfSheetsOfTheLargestSides) {
  // The widest and the tallest sheets (4095 x 1 and 1 x 4095 cells).
  for (const auto& cells : {std::pair<int, int>{4095, 1}, std::pair<int, int>{1, 4095}}) {
    const int width = 16 * cells.first;
    const int height = 16 * cells.second;
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    const Bytes pixels = glyph_sheet_pixels(cells.first, cells.second, 71);
    GlyphSheetPtr sheet = make_bitmap(width, height, pixels);
    OwnedBytes out;
    ASSERT_TRUE(encode_sheet_png(sheet.get(), distinct_palette(), out));
    const PngPicture read = read_png_indices(out.data.get(), out.size);
    ASSERT_TRUE(read.indices);
    EXPECT_EQ(bitmap_pixels(read.indices.get()), pixels);
  }
}

TEST(EncodeSheetPng, WritesTheSameBytesOnEveryRunAndEverySystem) {
  // The zlib settings, the filter choice and the chunks are fixed: a sheet gives one file.
  // The figures below are those of the Linux build; the Windows build, with zlib and libspng
  // built from the same sources, must write the same. (A zlib of another version may code
  // the stream differently: then the figures change, and the files of every system with it.)
  GlyphSheetPtr sheet = make_bitmap(16 * 9, 16 * 14, glyph_sheet_pixels(9, 14, 5));
  OwnedBytes first;
  OwnedBytes second;
  ASSERT_TRUE(encode_sheet_png(sheet.get(), distinct_palette(), first));
  ASSERT_TRUE(encode_sheet_png(sheet.get(), distinct_palette(), second));
  ASSERT_EQ(first.size, second.size);
  EXPECT_EQ(Bytes(first.data.get(), first.data.get() + first.size),
            Bytes(second.data.get(), second.data.get() + second.size));
  const auto crc = crc32(crc32(0, nullptr, 0), first.data.get(), static_cast<uInt>(first.size));
  EXPECT_EQ(first.size, 15508u);
  EXPECT_EQ(crc, 0x022731B8u);
}

// A sink that keeps the blocks it is given, and refuses the one numbered `refuse_at`.
struct Blocks {
  std::vector<Bytes> taken;
  std::size_t offered = 0;
  std::size_t refuse_at = SIZE_MAX;
};
bool take_block(void* target, const std::uint8_t* bytes, std::size_t size) {
  auto& blocks = *static_cast<Blocks*>(target);
  if (blocks.offered++ == blocks.refuse_at) return false;
  blocks.taken.emplace_back(bytes, bytes + size);
  return true;
}

TEST(StreamSheetPng, HandsTheFileOnInSmallBlocksAndStopsWhenOneIsRefused) {
  // Random indices: a stream of many IDAT chunks.
  GlyphSheetPtr sheet = make_bitmap(512, 256, random_pixels(512 * 256, 9, 10));
  OwnedBytes whole;
  ASSERT_TRUE(encode_sheet_png(sheet.get(), distinct_palette(), whole));
  Blocks blocks;
  ASSERT_TRUE(stream_sheet_png(sheet.get(), distinct_palette(), take_block, &blocks));
  ASSERT_GT(blocks.taken.size(), 10u);
  Bytes joined;
  for (const Bytes& b : blocks.taken) {
    EXPECT_LE(b.size(), 8192u);
    joined.insert(joined.end(), b.begin(), b.end());
  }
  EXPECT_EQ(joined, Bytes(whole.data.get(), whole.data.get() + whole.size));

  for (const std::size_t refused :
       {std::size_t{0}, std::size_t{1}, blocks.taken.size() / 2, blocks.taken.size() - 1}) {
    SCOPED_TRACE(refused);
    Blocks failing;
    failing.refuse_at = refused;
    EXPECT_FALSE(stream_sheet_png(sheet.get(), distinct_palette(), take_block, &failing));
    EXPECT_EQ(failing.offered, refused + 1) << "blocks offered after the refusal";
  }
}

}  // namespace

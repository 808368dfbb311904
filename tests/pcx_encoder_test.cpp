// This program's PCX writer against the graphics library's save_pcx: byte for byte on every
// sheet the tests make, its streaming, and the colours the library gives six-bit channels.
#include "pcx/pcx_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dc6/dc6_decoder.h"
#include "pcx/pcx_decoder.h"
#include "tests/dc6_file_cases.h"
#include "tests/library_pcx.h"
#include "tests/pcx_file_cases.h"
#include "tests/test_support.h"

namespace {

// Six-bit channels, every value 0 to 63 in turn so that each step of the widening shows; the
// library is given them, this writer the colours they widen to.
struct TestPalette {
  Bytes six_bits;
  PaletteColours colours;
};

TestPalette test_palette(std::uint32_t seed) {
  TestPalette p;
  p.six_bits.resize(kPaletteBytes);
  for (std::size_t i = 0; i < kPaletteBytes; ++i) {
    p.six_bits[i] = static_cast<std::uint8_t>((i * 7 + seed) % 64);
    p.colours[i] = pcx_channel_of(p.six_bits[i]);
  }
  return p;
}

Bytes own_bytes(const GlyphSheet* sheet, const TestPalette& palette) {
  OwnedBytes out;
  EXPECT_TRUE(encode_sheet_pcx(sheet, palette.colours, out));
  return Bytes(out.data.get(), out.data.get() + out.size);
}

// The first differing offset, for a readable failure.
std::string first_difference(const Bytes& a, const Bytes& b) {
  const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (at.first == a.end() && at.second == b.end()) return "none";
  return "at offset " + std::to_string(at.first - a.begin()) + " of " + std::to_string(a.size()) +
         " and " + std::to_string(b.size()) + " bytes";
}

void expect_library_bytes(const GlyphSheet* sheet, std::uint32_t seed = 0) {
  const TestPalette palette = test_palette(seed);
  const Bytes expected = library_pcx_bytes(sheet, palette.six_bits);
  ASSERT_FALSE(expected.empty());
  const Bytes actual = own_bytes(sheet, palette);
  EXPECT_TRUE(actual == expected) << sheet->w << " x " << sheet->h << ": difference "
                                  << first_difference(actual, expected);
}

GlyphSheetPtr sheet_of_font(const Bytes& file) {
  const Dc6Image image = dc6_image_from_bytes(file.data(), file.size());
  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  if (!check_dc6_font(image, cell_width, cell_height).is_font()) return nullptr;
  return dc6_font_to_sheet(image);
}

TEST(PcxEncoder, WritesTheLibrarysBytesForEverySheetDrawnFromTheFontTable) {
  int compared = 0;
  for (const Dc6FileCase& c : dc6_file_cases()) {
    if (c.answer != Dc6Answer::drawn || c.huge_sheet) continue;
    SCOPED_TRACE(c.name);
    GlyphSheetPtr sheet = sheet_of_font(c.file);
    ASSERT_TRUE(sheet);
    expect_library_bytes(sheet.get(), static_cast<std::uint32_t>(compared++));
  }
  EXPECT_GT(compared, 10);
}

TEST(PcxEncoder, WritesTheLibrarysBytesForEveryPictureOfIndicesInThePcxTable) {
  int compared = 0;
  for (const PcxFileCase& c : pcx_file_cases()) {
    if (c.kind != PcxKind::indexed) continue;
    SCOPED_TRACE(c.name);
    PcxPicture picture = read_pcx_picture(c.file.data(), c.file.size());
    ASSERT_TRUE(picture.indices);
    expect_library_bytes(picture.indices.get(), static_cast<std::uint32_t>(compared++));
  }
  EXPECT_GT(compared, 10);
}

TEST(PcxEncoder, WritesTheLibrarysBytesForTheSampleAndTheEditorSheets) {
  const std::string samples = std::string(DEDEVUZ_SOURCE_DIR) + "/samples/";
  GlyphSheetPtr from_font = sheet_of_font(read_file(samples + "sample.dc6"));
  ASSERT_TRUE(from_font);
  expect_library_bytes(from_font.get());
  std::vector<std::string> sheets = {samples + "sample_sheet.pcx"};
  for (const auto& entry : std::filesystem::directory_iterator(std::string(DEDEVUZ_SOURCE_DIR) +
                                                               "/tests/editor_sheets")) {
    if (entry.path().extension() == ".pcx") sheets.push_back(entry.path().string());
  }
  int compared = 0;
  for (const std::string& name : sheets) {
    SCOPED_TRACE(name);
    const Bytes sheet = read_file(name);
    PcxPicture picture = read_pcx_picture(sheet.data(), sheet.size());
    if (!picture.indices) continue;  // a colour picture
    expect_library_bytes(picture.indices.get(), static_cast<std::uint32_t>(compared++));
  }
  EXPECT_GT(compared, 20);
}

TEST(PcxEncoder, WritesTheLibrarysBytesForRandomPicturesOfOddSizes) {
  const int sizes[][2] = {{1, 1},  {1, 7},   {2, 1},   {3, 5},    {17, 9},
                          {63, 2}, {127, 3}, {255, 4}, {1001, 3}, {4097, 1}};
  std::uint32_t seed = 1;
  for (const auto& size : sizes) {
    for (int background : {0, 60, 95}) {
      SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
      GlyphSheetPtr bitmap =
          make_bitmap(size[0], size[1], random_pixels(area(size[0], size[1]), seed, background));
      expect_library_bytes(bitmap.get(), seed++);
    }
  }
}

// Lines of runs about the longest a code holds (63), of values on each side of 0xC0, where
// a single byte must be written as a run of one; and a line that ends inside a run.
TEST(PcxEncoder, WritesTheLibrarysBytesForRunsAboutTheLongestCode) {
  for (int length : {1, 2, 62, 63, 64, 65, 126, 127, 128, 189}) {
    for (int value : {0x00, 0x3F, 0xBF, 0xC0, 0xC1, 0xFF}) {
      SCOPED_TRACE(std::to_string(length) + " of " + std::to_string(value));
      // The run, then one other byte, on two lines: the run alone on the first one.
      const int width = length + 1;
      Bytes pixels(area(width, 2), static_cast<std::uint8_t>(value));
      pixels[static_cast<std::size_t>(width - 1)] = static_cast<std::uint8_t>(value ^ 1);
      GlyphSheetPtr bitmap = make_bitmap(width, 2, pixels);
      expect_library_bytes(bitmap.get());
      GlyphSheetPtr alone =
          make_bitmap(length, 1, Bytes(area(length, 1), static_cast<std::uint8_t>(value)));
      expect_library_bytes(alone.get());
    }
  }
  // Every index from 0xC0 up, each alone, then every pair of them.
  Bytes high;
  for (int v = 0xC0; v <= 0xFF; ++v) high.push_back(static_cast<std::uint8_t>(v));
  for (int v = 0xC0; v <= 0xFF; ++v) high.insert(high.end(), 2, static_cast<std::uint8_t>(v));
  GlyphSheetPtr bitmap = make_bitmap(static_cast<int>(high.size()), 1, high);
  expect_library_bytes(bitmap.get());
}

// A part of a larger picture: its rows are not one after the other in memory.
void release_nothing(void*) {}

TEST(PcxEncoder, WritesTheLibrarysBytesForRowsApartInMemory) {
  GlyphSheetPtr whole = make_bitmap(48, 40, random_pixels(48 * 40, 7));
  std::vector<std::uint8_t*> rows;
  for (int y = 3; y < 3 + 16; ++y) rows.push_back(whole->line[y] + 5);
  GlyphSheetPtr part = adopt_glyph_rows(33, 16, rows.data(), whole.get(), release_nothing);
  ASSERT_TRUE(part);
  expect_library_bytes(part.get());
}

struct Blocks {
  std::vector<std::size_t> sizes;
  Bytes bytes;
  std::size_t refuse_after = SIZE_MAX;  // the number of blocks taken before one is refused
};

bool take_block(void* target, const std::uint8_t* bytes, std::size_t size) {
  auto* blocks = static_cast<Blocks*>(target);
  if (blocks->sizes.size() == blocks->refuse_after) return false;
  blocks->sizes.push_back(size);
  blocks->bytes.insert(blocks->bytes.end(), bytes, bytes + size);
  return true;
}

TEST(PcxEncoder, StreamsInBlocksOfUpTo64KiBThatMakeTheWholePicture) {
  // About 500 KiB of coded lines: glyph-like noise codes to about a byte a pixel.
  GlyphSheetPtr sheet = make_bitmap(1024, 512, glyph_sheet_pixels(64, 32, 3));
  const TestPalette palette = test_palette(5);
  Blocks blocks;
  ASSERT_TRUE(stream_sheet_pcx(sheet.get(), palette.colours, take_block, &blocks));
  ASSERT_GT(blocks.sizes.size(), 2u);
  for (std::size_t size : blocks.sizes) EXPECT_LE(size, kPcxWriterBlockSize);
  EXPECT_EQ(blocks.sizes.front(), kPcxWriterBlockSize);
  EXPECT_TRUE(blocks.bytes == library_pcx_bytes(sheet.get(), palette.six_bits));
}

TEST(PcxEncoder, StopsAtTheFirstBlockTheSinkRefuses) {
  GlyphSheetPtr sheet = make_bitmap(1024, 512, glyph_sheet_pixels(64, 32, 3));
  const TestPalette palette = test_palette(5);
  for (std::size_t refuse_after : {0u, 1u, 3u}) {
    Blocks blocks;
    blocks.refuse_after = refuse_after;
    EXPECT_FALSE(stream_sheet_pcx(sheet.get(), palette.colours, take_block, &blocks));
    EXPECT_EQ(blocks.sizes.size(), refuse_after);
  }
}

TEST(PcxEncoder, RefusesSizesNoHeaderHolds) {
  // Sheets made by hand, all rows the one row below: the writer refuses them before it reads a
  // pixel.
  std::uint8_t row[65536] = {};
  for (const auto& size : {std::pair<int, int>{0, 1}, {1, 0}, {65536, 1}, {1, 65536}, {-1, 1}}) {
    GlyphSheet sheet;
    sheet.w = size.first;
    sheet.h = size.second;
    const std::size_t rows = size.second > 0 ? static_cast<std::size_t>(size.second) : 1;
    std::vector<std::uint8_t*> table(rows, row);
    sheet.line = table.data();
    OwnedBytes out;
    EXPECT_FALSE(encode_sheet_pcx(&sheet, PaletteColours{}, out))
        << size.first << " x " << size.second;
    EXPECT_EQ(out.size, 0u);
  }
}

TEST(PcxChannelOf, IsTheColourTheLibrarysWriterPutsInTheSheet) {
  // Every 6-bit level, in each channel.
  Bytes six_bits(kPaletteBytes);
  for (std::size_t i = 0; i < kPaletteColours; ++i) {
    six_bits[3 * i] = static_cast<std::uint8_t>(i & 63);
    six_bits[3 * i + 1] = static_cast<std::uint8_t>((i * 5) & 63);
    six_bits[3 * i + 2] = static_cast<std::uint8_t>(63 - (i & 63));
  }
  GlyphSheetPtr sheet = make_bitmap(16, 16, random_pixels(256, 3));
  const DecodedPcx decoded = decode_pcx(library_pcx_bytes(sheet.get(), six_bits));
  ASSERT_TRUE(decoded.ok);
  Bytes colours;
  for (const std::uint8_t v : six_bits) colours.push_back(pcx_channel_of(v));
  EXPECT_EQ(colours, decoded.palette);
  EXPECT_EQ(pcx_channel_of(63), 255);
  EXPECT_EQ(pcx_channel_of(16), 65);  // 16 << 2 | 16 >> 4, not 16 * 255 / 63 = 64
  // The bits above the sixth are not a channel's: a byte cut short by 2 bits still gives the
  // colour it stands for.
  for (unsigned v = 0; v < 64; ++v) EXPECT_EQ(pcx_channel_of(v | 0xC0u), pcx_channel_of(v));
}

}  // namespace

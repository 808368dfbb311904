// There and back: sheets through fonts, fonts through sheets, in memory and on disk.
#include <gtest/gtest.h>

#include "dc6/dc6_decoder.h"
#include "dc6/dc6_encoder.h"
#include "pcx/pcx_decoder.h"
#include "pcx/pcx_encoder.h"
#include "tests/test_support.h"

namespace {

struct CellSize {
  int w, h;
};
// Odd and lopsided sizes, runs cut at 127 inside one row, and cells wider than 254 pixels.
const CellSize kSizes[] = {{1, 1},   {2, 3},   {3, 5},   {7, 13},  {8, 16}, {13, 7},
                           {127, 2}, {128, 1}, {130, 2}, {255, 2}, {300, 1}};

TEST(RoundTrip, SheetToFontToSheetKeepsEveryPixel) {
  // The font passes the check with the sheet's cell size, and draws back to the sheet.
  for (const CellSize& s : kSizes) {
    for (int background : {0, 60, 100}) {
      SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << ", " << background << "% background");
      const Bytes pixels =
          random_pixels(256 * area(s.w, s.h),
                        static_cast<std::uint32_t>(s.w * 1000 + s.h * 10 + background), background);
      GlyphSheetPtr sheet = make_bitmap(16 * s.w, 16 * s.h, pixels);
      const Dc6Image font = build_dc6_font(sheet.get(), s.w, s.h);
      std::int32_t w = 0, h = 0;
      ASSERT_TRUE(check_dc6_font(font, w, h).is_font());
      EXPECT_EQ(w, s.w);
      EXPECT_EQ(h, s.h);
      GlyphSheetPtr drawn = dc6_font_to_sheet(font);
      ASSERT_TRUE(drawn);
      EXPECT_EQ(bitmap_pixels(drawn.get()), pixels);
    }
  }
}

TEST(RoundTrip, FontToPcxToFontKeepsEveryByte) {
  PaletteColours colours{};
  for (std::size_t i = 0; i < kPaletteBytes; i += 3) {
    colours[i] = static_cast<std::uint8_t>(i / 3);
    colours[i + 2] = 255;
  }
  for (const CellSize& s : kSizes) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
    GlyphSheetPtr original = make_bitmap(
        16 * s.w, 16 * s.h,
        random_pixels(256 * area(s.w, s.h), static_cast<std::uint32_t>(s.w + 77 * s.h)));
    const Bytes font = font_bytes_of(original.get(), s.w, s.h);
    const Dc6Image image = dc6_image_from_bytes(font.data(), font.size());
    GlyphSheetPtr sheet = dc6_font_to_sheet(image);
    ASSERT_TRUE(sheet);
    OwnedBytes pcx;
    ASSERT_TRUE(encode_sheet_pcx(sheet.get(), colours, pcx));
    const PcxPicture read_back = read_pcx_picture(pcx.data.get(), pcx.size);
    ASSERT_EQ(read_back.kind, PcxKind::indexed);
    EXPECT_EQ(font_bytes_of(read_back.indices.get(), s.w, s.h), font);
  }
}

// The round-trip fuzzer keeps cells small for speed; these are the large ones. Cell i of the
// sheet gets pattern i % 6.
Bytes large_cell_sheet(int cell_width, int cell_height) {
  const int w = 16 * cell_width;
  Bytes pixels(area(w, 16 * cell_height), 0);
  const Bytes strokes = random_pixels(pixels.size(), 77);
  for (int y = 0; y < 16 * cell_height; ++y) {
    for (int x = 0; x < w; ++x) {
      const int c = (y / cell_height) * 16 + x / cell_width;
      const int i = y * w + x;  // position in the sheet, so that patterns cross cell edges
      std::uint8_t v = 0;
      switch (c % 6) {
        case 0:
          v = (i % 2) ? 0 : static_cast<std::uint8_t>(1 + i % 255);
          break;  // 1.5 bytes a pixel
        case 1:
          v = static_cast<std::uint8_t>(1 + i % 255);
          break;  // literal runs of 127
        case 2:
          v = strokes[static_cast<std::size_t>(i)];
          break;
        case 3:
          v = (x % cell_width / 127) % 2 ? 0 : 0x80;
          break;  // runs of 127, cut at the edge
        case 4:
          v = (x % 17 < 16) ? 0xEE : 0;
          break;  // 16 glyph pixels, 1 background
        default:
          break;  // background
      }
      pixels[static_cast<std::size_t>(i)] = v;
    }
  }
  return pixels;
}

TEST(RoundTrip, LargeCellsKeepEveryPixel) {
  // 200 x 60 cells code to up to 18 K bytes; a 4095 x 2 cell has rows of 6 K bytes.
  for (const auto& size : {std::make_pair(200, 60), std::make_pair(4095, 2)}) {
    SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
    const Bytes pixels = large_cell_sheet(size.first, size.second);
    GlyphSheetPtr sheet = make_bitmap(16 * size.first, 16 * size.second, pixels);
    const Dc6Image font = build_dc6_font(sheet.get(), size.first, size.second);
    ASSERT_NE(font.bytes.data, nullptr);
    std::int32_t w = 0;
    std::int32_t h = 0;
    ASSERT_TRUE(check_dc6_font(font, w, h).is_font());
    const Bytes file(font.bytes.data.get(), font.bytes.data.get() + font.bytes.size);
    EXPECT_TRUE(decode_dc6_sheet_for_test(file, size.first, size.second) == pixels);
    GlyphSheetPtr drawn = dc6_font_to_sheet(font);
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(bitmap_pixels(drawn.get()) == pixels);
  }
}

TEST(RoundTrip, TheProgramBringsFontsAtTheSideLimitBackByteForByte) {
  // Cells of 4095 make sides of 65520, the largest multiple of 16 a PCX side can hold: every
  // font written can be drawn again, and its sheet read back.
  for (const auto& size : {std::make_pair(4095, 1), std::make_pair(1, 4095)}) {
    SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
    GlyphSheetPtr original = make_bitmap(16 * size.first, 16 * size.second,
                                         glyph_sheet_pixels(size.first, size.second, 91));
    const Bytes font = font_bytes_of(original.get(), size.first, size.second);
    ScratchDir dir;
    write_file(dir.file("edge.dc6"), font);
    RunResult run = run_program(dir.path, {kProgram, "edge.dc6"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, font_run_messages(size.first, size.second));
    ASSERT_EQ(rename(dir.file("edge.dc6").c_str(), dir.file("original.dc6").c_str()), 0);
    run = run_program(dir.path, {kProgram, "edge.pcx"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, sheet_run_messages(size.first, size.second));
    EXPECT_TRUE(read_file(dir.file("edge.dc6")) == font);
  }
}

TEST(RoundTrip, TheProgramBringsTheSampleFontBackByteForByte) {
  ScratchDir dir;
  const Bytes sample = read_file(DEDEVUZ_SOURCE_DIR "/samples/sample.dc6");
  ASSERT_FALSE(sample.empty());
  write_file(dir.file("sample.dc6"), sample);

  RunResult run = run_program(dir.path, {kProgram, "sample.dc6"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, font_run_messages(8, 16));
  ASSERT_EQ(rename(dir.file("sample.dc6").c_str(), dir.file("original.dc6").c_str()), 0);

  run = run_program(dir.path, {kProgram, "sample.pcx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, sheet_run_messages(8, 16));
  EXPECT_EQ(read_file(dir.file("sample.dc6")), sample);

  // The sheet that came out is the bundled one, pixel for pixel.
  EXPECT_EQ(decode_pcx(read_file(dir.file("sample.pcx"))).pixels,
            decode_pcx(read_file(DEDEVUZ_SOURCE_DIR "/samples/sample_sheet.pcx")).pixels);
}

}  // namespace

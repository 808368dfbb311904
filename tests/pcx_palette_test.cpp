// The colours a PCX file gives its indices, the colours the writer puts in a sheet, and the
// comparison of the two for the indices a sheet uses.
#include "pcx/pcx_palette.h"

#include <gtest/gtest.h>

#include "pcx/pcx_format.h"
#include "tests/library_pcx.h"
#include "tests/pcx_file_cases.h"
#include "tests/test_support.h"

namespace {

Bytes numbered_colours(std::size_t step) {
  Bytes rgb(768);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * step);
  return rgb;
}

TEST(PcxPalette, TakesTheColoursEachFormCarries) {
  const Bytes trailing = numbered_colours(7);
  const Bytes header = numbered_colours(11);
  for (const IndexForm& l : kIndexForms) {
    for (const bool with_trailing : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << l.bits << " bits, " << l.planes << " planes, "
                   << (with_trailing ? "with" : "without") << " 256 colours after the data");
      Bytes file = make_pcx_form(16, 2, pixels_for_form(l, 32, 4, 30), PcxLayout{l.bits, l.planes},
                                 with_trailing ? trailing : Bytes());
      std::copy(header.begin(), header.begin() + 48,
                file.begin() + static_cast<long>(kPcxHeaderPaletteOffset));
      const PcxForm form = check_pcx_header(file.data(), file.size());
      PcxPalette palette;
      const bool found = pcx_palette(file.data(), file.size(), form, palette);
      if (l.bits * l.planes <= 4) {
        ASSERT_TRUE(found);  // in the header, whatever follows the data
        EXPECT_EQ(palette.colours, 16);
        EXPECT_EQ(Bytes(palette.rgb.begin(), palette.rgb.begin() + 48),
                  Bytes(header.begin(), header.begin() + 48));
        EXPECT_EQ(Bytes(palette.rgb.begin() + 48, palette.rgb.end()), Bytes(720, 0));
      } else if (with_trailing) {
        ASSERT_TRUE(found);
        EXPECT_EQ(palette.colours, 256);
        EXPECT_EQ(Bytes(palette.rgb.begin(), palette.rgb.end()), trailing);
      } else {
        EXPECT_FALSE(found);
        EXPECT_EQ(palette.colours, 0);
      }
    }
  }
  // Colour pictures, and files that are no picture, have no palette to compare.
  for (const int planes : {3, 4}) {
    const Bytes file =
        make_pcx_colours(2, 1, Bytes(2 * static_cast<std::size_t>(planes), 5), planes, true);
    PcxPalette palette;
    EXPECT_FALSE(
        pcx_palette(file.data(), file.size(), check_pcx_header(file.data(), file.size()), palette));
  }
  const Bytes text(900, 'a');
  PcxPalette palette;
  EXPECT_FALSE(
      pcx_palette(text.data(), text.size(), check_pcx_header(text.data(), text.size()), palette));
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

TEST(CompareUsedColours, NamesTheUsedIndicesWhoseColoursDifferInOrder) {
  Bytes pixels(32, 0);
  pixels[3] = 9;
  pixels[20] = 2;
  pixels[31] = 200;
  GlyphSheetPtr sheet = make_bitmap(16, 2, pixels);
  PaletteColours expected{};
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<std::uint8_t>(i);
  PcxPalette palette;
  palette.colours = 256;
  palette.rgb = expected;

  UsedColours same = compare_used_colours(sheet.get(), palette, expected);
  EXPECT_EQ(same.used, 0);  // not even counted: nothing differs
  EXPECT_TRUE(same.differences.empty());

  palette.rgb[3 * 200 + 2] = 0xAB;  // used
  palette.rgb[3 * 9] = 0xCD;        // used
  palette.rgb[3 * 7] = 0xEF;        // not used
  const UsedColours found = compare_used_colours(sheet.get(), palette, expected);
  EXPECT_EQ(found.used, 4);
  ASSERT_EQ(found.differences.size(), 2u);
  EXPECT_EQ(found.differences[0].index, 9);
  EXPECT_EQ(found.differences[0].here, 0xCD1C1Du);
  EXPECT_EQ(found.differences[0].expected, 0x1B1C1Du);
  EXPECT_EQ(found.differences[1].index, 200);
  EXPECT_EQ(found.differences[1].here, 0x5859ABu);
  EXPECT_EQ(found.differences[1].expected, 0x58595Au);

  // A palette of 16 colours is compared on its 16 entries only.
  Bytes low(32, 1);
  low[0] = 0;
  GlyphSheetPtr small = make_bitmap(16, 2, low);
  PcxPalette header;
  header.colours = 16;
  std::copy(expected.begin(), expected.begin() + 48, header.rgb.begin());
  EXPECT_TRUE(compare_used_colours(small.get(), header, expected).differences.empty());
}

}  // namespace

// Colour pictures decoded line by line, and brought back to the indices of a palette's
// colours; and the indices a sheet uses whose colours differ from a palette's.
#include "pcx/pcx_colour_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pcx/pcx_decoder.h"
#include "pcx/pcx_format.h"
#include "tests/test_support.h"

namespace {

// The rows the decoder hands on, one after the other.
struct Rows {
  std::vector<int> ys;
  Bytes rgb;
};
void take_row(void* target, int y, const std::uint8_t* rgb, int width) {
  auto& rows = *static_cast<Rows*>(target);
  rows.ys.push_back(y);
  rows.rgb.insert(rows.rgb.end(), rgb, rgb + 3 * width);
}

// A colour picture's header (from the tests' own coder) followed by `data` as written here.
Bytes colour_file(int width, int height, int planes, bool run_length, int bytes_per_line,
                  const Bytes& data) {
  Bytes file = make_pcx_colours(width, height, Bytes(area(width, height) * 4, 0), planes,
                                run_length, bytes_per_line);
  file.resize(kPcxHeaderSize);
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

Rows decoded(const Bytes& file, PcxRefusal& refusal) {
  Rows rows;
  refusal = decode_pcx_colours(file.data(), file.size(), check_pcx_header(file.data(), file.size()),
                               take_row, &rows);
  return rows;
}

TEST(DecodePcxColours, TakesEachLineAsItsRedGreenAndBluePlanes) {
  // Written out by hand: 3 pixels, 4 bytes a plane line (the last is padding, 0xEE).
  const struct {
    const char* name;
    int planes;
    bool run_length;
    Bytes data;
  } cases[] = {
      {"24-bit, stored", 3, false, {1,  2,  3,  0xEE, 4,  5,  6,  0xEE, 7,  8,  9,  0xEE,  // row 0
                                    10, 11, 12, 0xEE, 13, 14, 15, 0xEE, 16, 17, 18, 0xEE}},
      {"32-bit, stored: the alpha plane is dropped",
       4,
       false,
       {1,  2,  3,  0xEE, 4,  5,  6,  0xEE, 7,  8,  9,  0xEE, 0xA1, 0xA2, 0xA3, 0xEE,
        10, 11, 12, 0xEE, 13, 14, 15, 0xEE, 16, 17, 18, 0xEE, 0xA4, 0xA5, 0xA6, 0xEE}},
      // Row 0: 1 2 3, a run of three 0xEE from the red plane's padding into the green
      // plane, 6, then 0xEE (a byte of 0xC0 and up is written as a run of one). Row 1: one
      // run over all of its red and green planes.
      {"24-bit, run-length: runs go on from one plane into the next",
       3,
       true,
       {1,    2,    3,  0xC3, 0xEE, 6,    0xC1, 0xEE, 7, 8, 9, 0xC1, 0xEE,  //
        0xC8, 0x30, 16, 17,   18,   0xC1, 0xEE}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PcxRefusal refusal;
    const Rows rows = decoded(colour_file(3, 2, c.planes, c.run_length, 4, c.data), refusal);
    EXPECT_EQ(refusal.problem, PcxProblem::none);
    EXPECT_EQ(rows.ys, (std::vector<int>{0, 1}));
    const Bytes row0 =
        c.run_length ? Bytes{1, 0xEE, 7, 2, 0xEE, 8, 3, 6, 9} : Bytes{1, 4, 7, 2, 5, 8, 3, 6, 9};
    const Bytes row1 = c.run_length ? Bytes{0x30, 0x30, 16, 0x30, 0x30, 17, 0x30, 0x30, 18}
                                    : Bytes{10, 13, 16, 11, 14, 17, 12, 15, 18};
    Bytes both = row0;
    both.insert(both.end(), row1.begin(), row1.end());
    EXPECT_EQ(rows.rgb, both);
    // The tests' own decoder reads them alike.
    EXPECT_EQ(decode_pcx(colour_file(3, 2, c.planes, c.run_length, 4, c.data)).rgb, both);
  }
}

TEST(DecodePcxColours, DataThatDoesNotHoldEveryLineFails) {
  const Bytes whole = make_pcx_colours(5, 3, random_pixels(5 * 3 * 3, 8, 0), 3, true);
  PcxRefusal refusal;
  decoded(whole, refusal);
  EXPECT_EQ(refusal.problem, PcxProblem::none);
  for (std::size_t cut = 1; cut < whole.size() - kPcxHeaderSize; ++cut) {
    const Bytes shorter(whole.begin(), whole.end() - static_cast<long>(cut));
    const Rows rows = decoded(shorter, refusal);
    EXPECT_EQ(refusal.problem, PcxProblem::data_cut_short) << cut << " bytes cut";
    // The line named is the first that was not handed on.
    EXPECT_EQ(refusal.line, static_cast<int>(rows.ys.size())) << cut << " bytes cut";
    EXPECT_EQ(refusal.height, 3);
  }
  // A line of three planes of 6 bytes is 18 bytes: runs of 9, 8 and 2 cross its end.
  decoded(colour_file(5, 1, 3, true, 6, {0xC9, 0x01, 0xC8, 0x02, 0xC2, 0x03}), refusal);
  EXPECT_EQ(refusal.problem, PcxProblem::run_across_line_end);
  EXPECT_EQ(refusal.line, 0);
}

// A palette whose entry i is #i0i0i0 (three equal bytes), except those given.
PaletteColours palette_with(const std::vector<std::pair<int, std::uint32_t>>& changed) {
  PaletteColours p{};
  for (std::size_t i = 0; i < 256; ++i)
    p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = static_cast<std::uint8_t>(i);
  for (const auto& c : changed) {
    const auto at = static_cast<std::size_t>(3 * c.first);
    p[at] = static_cast<std::uint8_t>(c.second >> 16);
    p[at + 1] = static_cast<std::uint8_t>(c.second >> 8);
    p[at + 2] = static_cast<std::uint8_t>(c.second);
  }
  return p;
}

TEST(ColourTable, FindsTheLowestIndexOfEachColour) {
  // 9 and 200 share a colour with 4; 255 has one of its own.
  const PaletteColours palette = palette_with({{9, 0x040404}, {200, 0x040404}, {255, 0x123456}});
  const ColourTable table = make_colour_table(palette);
  EXPECT_EQ(table.count, 254);
  for (int i = 0; i < 256; ++i) {
    const int slot = find_colour(table, colour_at(palette.data() + 3 * i));
    ASSERT_GE(slot, 0) << i;
    const int lowest = i == 9 || i == 200 ? 4 : i;
    EXPECT_EQ(table.first_index[static_cast<std::size_t>(slot)], lowest) << i;
    EXPECT_EQ(table.entries[static_cast<std::size_t>(slot)], lowest == 4 ? 3 : 1) << i;
  }
  EXPECT_EQ(find_colour(table, 0x090909), -1);  // entry 9's own colour is gone
  EXPECT_EQ(find_colour(table, 0x010203), -1);
  EXPECT_EQ(find_colour(table, 0xFFFFFF), -1);
}

// A colour picture whose pixel i has colour colours[i].
Bytes picture_of(int width, int height, const std::vector<std::uint32_t>& colours, int planes,
                 bool run_length = true) {
  Bytes channels;
  for (const std::uint32_t c : colours) {
    channels.push_back(static_cast<std::uint8_t>(c >> 16));
    channels.push_back(static_cast<std::uint8_t>(c >> 8));
    channels.push_back(static_cast<std::uint8_t>(c));
    if (planes == 4) channels.push_back(0x7F);
  }
  return make_pcx_colours(width, height, channels, planes, run_length);
}

ColourMapping mapped(const Bytes& file, const PaletteColours& palette) {
  return map_pcx_colours(file.data(), file.size(), check_pcx_header(file.data(), file.size()),
                         palette);
}

TEST(MapPcxColours, GivesEachPixelTheLowestIndexOfItsColourAndNamesTheSharedOnes) {
  // 4, 9 and 200 share a colour; so do 6 and 7, which the picture does not use; 30 and 31
  // too, which it uses through 31's colour.
  const PaletteColours palette =
      palette_with({{9, 0x040404}, {200, 0x040404}, {7, 0x060606}, {31, 0x1E1E1E}});
  const std::vector<std::uint32_t> colours = {0x000000, 0x040404, 0x050505, 0x1E1E1E,
                                              0x040404, 0xC9C9C9, 0x000000, 0xFFFFFF};
  for (const int planes : {3, 4}) {
    SCOPED_TRACE(planes);
    const ColourMapping m = mapped(picture_of(4, 2, colours, planes), palette);
    ASSERT_EQ(m.outcome, ColourMapping::Outcome::mapped);
    EXPECT_EQ(bitmap_pixels(m.indices.get()), (Bytes{0, 4, 5, 30, 4, 0xC9, 0, 0xFF}));
    ASSERT_EQ(m.shared.size(), 2u);
    EXPECT_EQ(m.shared[0].colour, 0x040404u);
    EXPECT_EQ(m.shared[0].indices, (std::vector<int>{4, 9, 200}));
    EXPECT_EQ(m.shared[1].colour, 0x1E1E1Eu);
    EXPECT_EQ(m.shared[1].indices, (std::vector<int>{30, 31}));
  }
}

TEST(MapPcxColours, NamesTheFirstPixelInReadingOrderWhoseColourNoEntryHas) {
  const PaletteColours palette = palette_with({});
  const struct {
    const char* name;
    std::vector<std::pair<int, std::uint32_t>> off;  // pixel, colour
    int x, y;
    std::uint32_t colour;
  } cases[] = {
      {"the first pixel", {{0, 0x010203}}, 0, 0, 0x010203},
      {"the last pixel", {{19, 0xFF0000}}, 4, 3, 0xFF0000},
      {"row 1 before row 2, whatever the columns", {{14, 0x00FF00}, {9, 0x0000FF}}, 4, 1, 0x0000FF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint32_t> colours(20, 0x0A0A0A);
    for (const auto& o : c.off) colours[static_cast<std::size_t>(o.first)] = o.second;
    for (const bool run_length : {true, false}) {
      const ColourMapping m = mapped(picture_of(5, 4, colours, 3, run_length), palette);
      ASSERT_EQ(m.outcome, ColourMapping::Outcome::missing_colour);
      EXPECT_EQ(m.x, c.x);
      EXPECT_EQ(m.y, c.y);
      EXPECT_EQ(m.colour, c.colour);
      EXPECT_FALSE(m.indices);
    }
  }
}

TEST(MapPcxColours, CutDataIsRefusedWhateverItsColours) {
  // Whether every colour is in the palette or the first pixel's is not, data that ends
  // before the last line refuses the picture.
  const PaletteColours palette = palette_with({});
  for (const std::uint32_t first : {0x0A0A0Au, 0x010203u}) {
    std::vector<std::uint32_t> colours(20, 0x0A0A0A);
    colours[0] = first;
    Bytes file = picture_of(5, 4, colours, 4, false);
    file.pop_back();
    EXPECT_EQ(mapped(file, palette).outcome, ColourMapping::Outcome::refused) << first;
  }
}

}  // namespace

namespace {

// A palette (red-green-blue) whose entry i is (i, 255 - i, 7): every colour distinct.
PaletteColours ramp_palette() {
  PaletteColours colours{};
  for (int i = 0; i < kPaletteColours; ++i) {
    colours[static_cast<std::size_t>(3 * i)] = static_cast<std::uint8_t>(i);
    colours[static_cast<std::size_t>(3 * i + 1)] = static_cast<std::uint8_t>(255 - i);
    colours[static_cast<std::size_t>(3 * i + 2)] = 7;
  }
  return colours;
}

void set_colour(PaletteColours& colours, int index, const PaletteColours& from, int from_index) {
  for (int c = 0; c < 3; ++c) {
    colours[static_cast<std::size_t>(3 * index + c)] =
        from[static_cast<std::size_t>(3 * from_index + c)];
  }
}

TEST(MapIndexedColours, EachUsedIndexTakesTheIndexOfItsColourInThePalette) {
  // The picture's palette gives index i the palette's colour of (i * 7) % 256, a renumbering
  // that every index moves under; index 0 keeps its colour.
  const PaletteColours palette = ramp_palette();
  PcxPalette own;
  own.colours = kPaletteColours;
  for (int i = 0; i < kPaletteColours; ++i) set_colour(own.rgb, i, palette, (i * 7) % 256);
  const Bytes pixels = random_pixels(5 * 3, 71, 30);
  ColourMapping mapped = map_indexed_colours(make_bitmap(5, 3, pixels), own, palette);
  ASSERT_EQ(mapped.outcome, ColourMapping::Outcome::mapped);
  Bytes expected = pixels;
  for (std::uint8_t& index : expected) index = static_cast<std::uint8_t>((index * 7) % 256);
  EXPECT_EQ(bitmap_pixels(mapped.indices.get()), expected);
  EXPECT_TRUE(mapped.shared.empty());
}

TEST(MapIndexedColours, SharedColoursMissingColoursAndIndicesWithoutAColour) {
  // The palette's entries 3 and 9 share one colour; the picture's 16 colours are the palette's
  // first 16 but for index 5, whose colour no entry has, and which only row 1 uses.
  PaletteColours palette = ramp_palette();
  set_colour(palette, 9, palette, 3);
  PcxPalette own;
  own.colours = 16;
  for (int i = 0; i < 16; ++i) set_colour(own.rgb, i, palette, i);
  own.rgb[3 * 5] = 0xAB;
  const Bytes shared_pixels = {9, 0, 3, 1};  // 9 has the colour of 3 and 9: index 3
  ColourMapping mapped = map_indexed_colours(make_bitmap(2, 2, shared_pixels), own, palette);
  ASSERT_EQ(mapped.outcome, ColourMapping::Outcome::mapped);
  EXPECT_EQ(bitmap_pixels(mapped.indices.get()), (Bytes{3, 0, 3, 1}));
  ASSERT_EQ(mapped.shared.size(), 1u);
  EXPECT_EQ(mapped.shared[0].indices, (std::vector<int>{3, 9}));

  // The first pixel of a missing colour in reading order: row 1 before row 2.
  const Bytes missing_pixels = {1, 1, 1, 1, 1, 5, 5, 2, 2};
  mapped = map_indexed_colours(make_bitmap(3, 3, missing_pixels), own, palette);
  ASSERT_EQ(mapped.outcome, ColourMapping::Outcome::missing_colour);
  EXPECT_EQ(mapped.x, 2);
  EXPECT_EQ(mapped.y, 1);
  EXPECT_EQ(mapped.colour, 0xABFA07u);
  EXPECT_FALSE(mapped.indices);

  // An index past the picture's 16 colours has none.
  mapped = map_indexed_colours(make_bitmap(2, 1, Bytes{1, 16}), own, palette);
  EXPECT_EQ(mapped.outcome, ColourMapping::Outcome::refused);
  // An unused index's colour does not matter: 5 is not used here.
  mapped = map_indexed_colours(make_bitmap(2, 1, Bytes{1, 15}), own, palette);
  EXPECT_EQ(mapped.outcome, ColourMapping::Outcome::mapped);
}

// A palette of `count` entries whose entry i has the colour (i, 2i, 3i), the rest 0.
PcxPalette counted_palette(int count) {
  PcxPalette palette;
  palette.colours = count;
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(3 * i);
    palette.rgb[at] = static_cast<std::uint8_t>(i);
    palette.rgb[at + 1] = static_cast<std::uint8_t>(2 * i);
    palette.rgb[at + 2] = static_cast<std::uint8_t>(3 * i);
  }
  return palette;
}

TEST(MapIndexedColours, TakesTheLowestEntryOfEachIndexsColour) {
  // The sheet's palette has the target's colours in another order: its index i has the
  // target's colour of index 10 - i; index 3's colour is the target's 7 and 200 both.
  const PcxPalette target_entries = counted_palette(256);
  PaletteColours target = target_entries.rgb;
  std::copy_n(target.begin() + 3 * 7, 3, target.begin() + 3 * 200);
  PcxPalette own;
  own.colours = 11;
  for (int i = 0; i <= 10; ++i) {
    std::copy_n(target_entries.rgb.begin() + 3 * (10 - i), 3, own.rgb.begin() + 3 * i);
  }
  const Bytes pixels = {0, 1, 2, 3, 3, 10, 1, 0, 0, 3, 2, 1, 10, 10, 0, 0};
  ColourMapping mapped = map_indexed_colours(make_bitmap(4, 4, pixels), own, target);
  ASSERT_EQ(mapped.outcome, ColourMapping::Outcome::mapped);
  EXPECT_EQ(bitmap_pixels(mapped.indices.get()),
            (Bytes{10, 9, 8, 7, 7, 0, 9, 10, 10, 7, 8, 9, 0, 0, 10, 10}));
  ASSERT_EQ(mapped.shared.size(), 1u);
  EXPECT_EQ(mapped.shared[0].indices, (std::vector<int>{7, 200}));
}

TEST(MapIndexedColours, NamesTheFirstPixelOfAColourNoEntryHasAndRefusesAnIndexWithout) {
  const PaletteColours target = counted_palette(100).rgb;
  PcxPalette own = counted_palette(4);
  own.rgb[3 * 2] = 250;  // (250, 4, 6): no entry of the target has it
  ColourMapping mapped =
      map_indexed_colours(make_bitmap(3, 2, Bytes{0, 1, 1, 3, 2, 2}), own, target);
  EXPECT_EQ(mapped.outcome, ColourMapping::Outcome::missing_colour);
  EXPECT_EQ(mapped.x, 1);
  EXPECT_EQ(mapped.y, 1);
  EXPECT_EQ(mapped.colour, 0xFA0406u);
  // Index 4 has no colour in a palette of 4 entries.
  mapped = map_indexed_colours(make_bitmap(3, 1, Bytes{0, 4, 1}), counted_palette(4), target);
  EXPECT_EQ(mapped.outcome, ColourMapping::Outcome::refused);
  EXPECT_EQ(mapped.indices, nullptr);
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

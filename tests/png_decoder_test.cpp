// The PNG readers: the header check, the refusal of every file that cannot be read whole and
// exactly, and the indices they give back for every colour type, bit depth and interlacing.
#include "png/png_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "png/png_format.h"
#include "tests/plain_png.h"
#include "tests/png_file_cases.h"
#include "tests/test_support.h"

namespace {

// Which files are read: the table of tests/png_file_cases.h, and every cut of a good file.

const char* kind_name(PngKind kind) {
  switch (kind) {
    case PngKind::refused:
      return "refused";
    case PngKind::indexed:
      return "indexed";
    case PngKind::colour:
      return "colour";
  }
  return "?";
}

// True when the reader of the file's kind reads it; both readers must refuse a file whose
// header is refused, and each must leave a picture of the other kind alone.
bool read_by_its_reader(const Bytes& file, PngKind header) {
  const PngPicture indices = read_png_indices(file.data(), file.size());
  const PngColourMapping colours = map_png_colours(file.data(), file.size(), png_case_palette());
  const bool indices_read = indices.indices != nullptr;
  const bool colours_read = colours.outcome != PngColourMapping::Outcome::refused;
  EXPECT_EQ(indices_read, indices.kind == PngKind::indexed);
  EXPECT_EQ(colours.indices != nullptr, colours.outcome == PngColourMapping::Outcome::mapped);
  switch (header) {
    case PngKind::indexed:
      EXPECT_FALSE(colours_read);
      return indices_read;
    case PngKind::colour:
      EXPECT_EQ(indices.kind, PngKind::colour);
      EXPECT_FALSE(indices_read);
      return colours_read;
    case PngKind::refused:
      EXPECT_EQ(indices.kind, PngKind::refused);
      EXPECT_FALSE(indices_read || colours_read);
      return false;
  }
  return false;
}

TEST(PngFiles, AreCheckedAndReadAsTheTableSays) {
  for (const PngFileCase& c : png_file_cases()) {
    SCOPED_TRACE(testing::Message() << c.name << ": header " << kind_name(c.header)
                                    << (c.read ? ", read" : ", not read"));
    const PngForm form = check_png_header(c.file.data(), c.file.size());
    EXPECT_EQ(form.kind, c.header);
    EXPECT_EQ(read_by_its_reader(c.file, c.header), c.read);
  }
}

TEST(PngFiles, EveryCutOfAGoodFileIsRefused) {
  // Files whose last chunks differ: IEND after the stream; ancillary chunks before it; a
  // stream spread over one-byte IDAT chunks; an interlaced colour picture.
  for (const char* name :
       {"indexed_8_bits_16x16", "text_chunks", "idat_in_one_byte_chunks_and_empty_ones",
        "rgb_16_bits_11x7_interlaced", "indexed_1_bit_13x5_interlaced"}) {
    SCOPED_TRACE(name);
    const PngFileCase* found = nullptr;
    for (const PngFileCase& c : png_file_cases()) {
      if (std::string(c.name) == name) found = &c;
    }
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(found->read);
    for (std::size_t size = 0; size < found->file.size(); ++size) {
      const Bytes cut(found->file.begin(), found->file.begin() + static_cast<std::ptrdiff_t>(size));
      const PngKind header = check_png_header(cut.data(), cut.size()).kind;
      // IHDR ends at byte 33: from there on, the header is whole.
      EXPECT_EQ(header, size < 33 ? PngKind::refused : found->header) << size << " bytes";
      EXPECT_FALSE(read_by_its_reader(cut, header)) << size << " bytes";
    }
  }
}

TEST(IsPng, TakesTheEightByteSignatureAndNothingElse) {
  const Bytes signature(kPngSignature, kPngSignature + kPngSignatureSize);
  EXPECT_TRUE(is_png(signature.data(), signature.size()));
  EXPECT_FALSE(is_png(signature.data(), 7));
  for (std::size_t i = 0; i < signature.size(); ++i) {
    const Bytes changed = edited(signature, [&](Bytes& s) { s[i] ^= 0x20; });
    EXPECT_FALSE(is_png(changed.data(), changed.size())) << "byte " << i;
  }
}

// What the readers give back: the indices of an indexed picture as they stand, and the pixels
// of grey and colour pictures brought back to the indices of a palette, from files the tests
// write themselves (tests/plain_png.h).
using Outcome = PngColourMapping::Outcome;

// Sizes that leave passes of an interlaced picture empty (1 x 1 has only the first) or cut
// (odd sides), and a row width that is no whole count of bytes at 1, 2 and 4 bits.
const int kSizes[][2] = {{1, 1}, {2, 3}, {5, 1}, {13, 11}, {33, 17}};

std::vector<unsigned> random_samples(std::size_t count, unsigned limit, std::uint32_t seed) {
  const Bytes bytes = random_pixels(count, seed, 20);
  std::vector<unsigned> samples;
  for (const std::uint8_t b : bytes) samples.push_back((b * 2654435761u >> 7) % limit);
  return samples;
}

Bytes distinct_colours(int entries) {
  Bytes plte;
  for (int i = 0; i < entries; ++i) {
    plte.push_back(static_cast<std::uint8_t>(i));
    plte.push_back(static_cast<std::uint8_t>(255 - i));
    plte.push_back(static_cast<std::uint8_t>(i * 7));
  }
  return plte;
}

Bytes indices_of(const std::vector<unsigned>& samples) {
  return Bytes(samples.begin(), samples.end());
}

TEST(ReadPngIndices, GivesEveryIndexAsItStandsInEveryDepthAndInterlacing) {
  for (const int depth : {1, 2, 4, 8}) {
    for (const bool interlaced : {false, true}) {
      for (const auto& size : kSizes) {
        SCOPED_TRACE(testing::Message() << depth << " bits, " << size[0] << " x " << size[1]
                                        << (interlaced ? ", interlaced" : ""));
        const int entries = 1 << depth;
        PlainPicture p = plain_picture(size[0], size[1], kPngIndexed, depth, interlaced);
        p.samples = random_samples(area(size[0], size[1]), static_cast<unsigned>(entries),
                                   static_cast<std::uint32_t>(depth * 100 + size[0]));
        p.plte = distinct_colours(entries);
        const Bytes file = plain_png(p);

        const PngForm form = check_png_header(file.data(), file.size());
        EXPECT_EQ(form.kind, PngKind::indexed);
        EXPECT_EQ(form.width, size[0]);
        EXPECT_EQ(form.height, size[1]);
        EXPECT_EQ(form.bit_depth, depth);
        EXPECT_EQ(form.colour_type, kPngIndexed);
        EXPECT_EQ(form.interlaced, interlaced);

        const PngPicture read = read_png_indices(file.data(), file.size());
        ASSERT_EQ(read.kind, PngKind::indexed);
        ASSERT_TRUE(read.indices);
        EXPECT_EQ(read.indices->w, size[0]);
        EXPECT_EQ(read.indices->h, size[1]);
        EXPECT_EQ(bitmap_pixels(read.indices.get()), indices_of(p.samples));
        EXPECT_EQ(read.palette.colours, entries);
        EXPECT_EQ(Bytes(read.palette.rgb.begin(), read.palette.rgb.begin() + 3 * entries), p.plte);
        EXPECT_EQ(Bytes(read.palette.rgb.begin() + 3 * entries, read.palette.rgb.end()),
                  Bytes(kPaletteBytes - 3 * static_cast<std::size_t>(entries), 0));
      }
    }
  }
}

TEST(ReadPngIndices, ReadsBitsFromTheTopOfEachByte) {
  // Rows written out by hand, so that the order of bits is not taken from the tests' writer.
  const struct {
    int depth;
    int width;
    Bytes row;  // filter byte 0, then the packed indices
    Bytes indices;
  } cases[] = {
      {1, 10, {0, 0x80, 0x40}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {2, 5, {0, 0x1B, 0xC0}, {0, 1, 2, 3, 3}},
      {4, 3, {0, 0x12, 0xF0}, {1, 2, 15}},
      {8, 2, {0, 0x07, 0xFE}, {7, 254}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    const Bytes file = png_file(
        {{"IHDR", ihdr_data(static_cast<std::uint32_t>(c.width), 1, c.depth, kPngIndexed, false)},
         {"PLTE", distinct_colours(1 << c.depth)},
         {"IDAT", zlib_stream(c.row)},
         {"IEND", {}}});
    const PngPicture read = read_png_indices(file.data(), file.size());
    ASSERT_TRUE(read.indices);
    EXPECT_EQ(bitmap_pixels(read.indices.get()), c.indices);
  }
}

TEST(ReadPngIndices, KeepsIndexZeroWhateverTheTrnsChunkSays) {
  PlainPicture p = plain_picture(13, 11, kPngIndexed, 8, false);
  p.samples = random_samples(13 * 11, 40, 3);
  p.plte = distinct_colours(40);
  p.trns = Bytes(40, 0);  // every entry fully transparent
  for (const bool interlaced : {false, true}) {
    p.interlaced = interlaced;
    const Bytes file = plain_png(p);
    const PngPicture read = read_png_indices(file.data(), file.size());
    ASSERT_TRUE(read.indices);
    EXPECT_EQ(bitmap_pixels(read.indices.get()), indices_of(p.samples));
  }
}

TEST(ReadPngIndices, LeavesColourPicturesToTheColourReader) {
  PlainPicture p = plain_picture(4, 2, kPngRgb, 8, false);
  p.samples.assign(4 * 2 * 3, 0);
  const Bytes file = plain_png(p);
  const PngPicture read = read_png_indices(file.data(), file.size());
  EXPECT_EQ(read.kind, PngKind::colour);
  EXPECT_FALSE(read.indices);
  PlainPicture indexed_picture = plain_picture(4, 2, kPngIndexed, 8);
  indexed_picture.samples.assign(8, 0);
  indexed_picture.plte = distinct_colours(1);
  const Bytes indexed = plain_png(indexed_picture);
  const PngColourMapping mapped = map_png_colours(indexed.data(), indexed.size(), {});
  EXPECT_EQ(mapped.outcome, Outcome::refused);
}

// The palette colour pictures are mapped through here: entries 0 to 15 the greys of 4 bits
// (0x00, 0x11 ... 0xFF, and so every grey of 1 and 2 bits), 16 to 199 colours of their own,
// and 200 to 255 the colours of entries 0 to 55 again, so that those are shared.
PaletteColours test_palette() {
  PaletteColours p{};
  for (std::size_t i = 0; i < kPaletteColours; ++i) {
    const std::size_t entry = i < 200 ? i : i - 200;
    if (entry < 16) {
      p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = static_cast<std::uint8_t>(entry * 17);
    } else {
      p[3 * i] = static_cast<std::uint8_t>(entry);
      p[3 * i + 1] = static_cast<std::uint8_t>(entry * 3);
      p[3 * i + 2] = static_cast<std::uint8_t>(255 - entry);
    }
  }
  return p;
}

// Pixel `entry`'s colour as the samples of `colour_type` at `depth` (full alpha where there is
// alpha). Greys only for the grey types: `entry` below 16 then, and a multiple of 5 at 2 bits,
// 0 or 15 at 1.
void push_entry(std::vector<unsigned>& samples, int colour_type, int depth, std::size_t entry) {
  const PaletteColours palette = test_palette();
  const unsigned full = (1u << depth) - 1;
  const auto widen = [&](unsigned v) { return depth == 16 ? v * 257 : v * full / 255; };
  if (colour_type == kPngGrey || colour_type == kPngGreyAlpha) {
    samples.push_back(widen(palette[3 * entry]));
  } else {
    for (std::size_t c = 0; c < 3; ++c) samples.push_back(widen(palette[3 * entry + c]));
  }
  if (colour_type == kPngGreyAlpha || colour_type == kPngRgbAlpha) samples.push_back(full);
}

TEST(MapPngColours, BringsEveryColourTypeAndDepthToTheLowestEntryOfEachColour) {
  const struct {
    int colour_type;
    int depth;
  } forms[] = {{kPngGrey, 1},  {kPngGrey, 2},      {kPngGrey, 4},       {kPngGrey, 8},
               {kPngGrey, 16}, {kPngGreyAlpha, 8}, {kPngGreyAlpha, 16}, {kPngRgb, 8},
               {kPngRgb, 16},  {kPngRgbAlpha, 8},  {kPngRgbAlpha, 16}};
  const PaletteColours palette = test_palette();
  for (const auto& form : forms) {
    for (const bool interlaced : {false, true}) {
      for (const auto& size : kSizes) {
        SCOPED_TRACE(testing::Message()
                     << "colour type " << form.colour_type << ", " << form.depth << " bits, "
                     << size[0] << " x " << size[1] << (interlaced ? ", interlaced" : ""));
        const bool grey = form.colour_type == kPngGrey || form.colour_type == kPngGreyAlpha;
        // The entries a pixel can take: every colour of the palette, or the greys of the depth.
        std::vector<std::size_t> choices;
        for (std::size_t e = 0; e < (grey ? 16u : 256u); ++e) {
          if (form.depth == 2 && e % 5 != 0) continue;
          if (form.depth == 1 && e != 0 && e != 15) continue;
          choices.push_back(e);
        }
        PlainPicture p = plain_picture(size[0], size[1], form.colour_type, form.depth, interlaced);
        Bytes expected;
        const std::vector<unsigned> picks = random_samples(
            area(size[0], size[1]), static_cast<unsigned>(choices.size()),
            static_cast<std::uint32_t>(form.colour_type * 1000 + form.depth * 10 + size[0]));
        for (const unsigned pick : picks) {
          const std::size_t entry = choices[pick];
          push_entry(p.samples, form.colour_type, form.depth, entry);
          expected.push_back(static_cast<std::uint8_t>(entry < 200 ? entry : entry - 200));
        }
        const Bytes file = plain_png(p);
        EXPECT_EQ(check_png_header(file.data(), file.size()).kind, PngKind::colour);
        const PngColourMapping mapped = map_png_colours(file.data(), file.size(), palette);
        ASSERT_EQ(mapped.outcome, Outcome::mapped);
        EXPECT_EQ(bitmap_pixels(mapped.indices.get()), expected);
      }
    }
  }
}

TEST(MapPngColours, NamesTheSharedColoursThePixelsUse) {
  // Entry 3 (grey 0x33) is shared with entry 203, entry 20's colour with 220; entry 100's is
  // not shared.
  PlainPicture p = plain_picture(3, 1, kPngRgb, 8, false);
  for (const std::size_t entry : {203u, 100u, 20u}) push_entry(p.samples, kPngRgb, 8, entry);
  const Bytes file = plain_png(p);
  const PngColourMapping mapped = map_png_colours(file.data(), file.size(), test_palette());
  ASSERT_EQ(mapped.outcome, Outcome::mapped);
  EXPECT_EQ(bitmap_pixels(mapped.indices.get()), (Bytes{3, 100, 20}));
  ASSERT_EQ(mapped.shared.size(), 2u);
  EXPECT_EQ(mapped.shared[0].colour, 0x333333u);
  EXPECT_EQ(mapped.shared[0].indices, (std::vector<int>{3, 203}));
  EXPECT_EQ(mapped.shared[1].colour, 0x143CEBu);
  EXPECT_EQ(mapped.shared[1].indices, (std::vector<int>{20, 220}));
}

// One pixel in a 7 x 5 picture of another colour, and what becomes of it: an index, or where
// and how it keeps the picture from being mapped.
struct PixelCase {
  const char* name;
  int colour_type;
  int depth;
  std::vector<unsigned> pixel;  // its samples
  Bytes trns;                   // the tRNS chunk, if any
  Outcome outcome;
  int index = -1;            // mapped: the pixel's index
  std::uint32_t colour = 0;  // missing_colour: the colour named
};

TEST(MapPngColours, TakesAlphaAndTheTrnsColourAsTheRulesSay) {
  const PixelCase cases[] = {
      {"RGBA 8, alpha 0 over a colour no entry has: index 0",
       kPngRgbAlpha,
       8,
       {1, 2, 3, 0},
       {},
       Outcome::mapped,
       0},
      {"RGBA 8, alpha 255: its colour", kPngRgbAlpha, 8, {51, 51, 51, 255}, {}, Outcome::mapped, 3},
      {"RGBA 8, alpha 254", kPngRgbAlpha, 8, {51, 51, 51, 254}, {}, Outcome::partly_transparent},
      {"RGBA 8, alpha 1", kPngRgbAlpha, 8, {51, 51, 51, 1}, {}, Outcome::partly_transparent},
      {"RGBA 16, alpha 0 over samples of unequal bytes: index 0",
       kPngRgbAlpha,
       16,
       {0x1234, 0x5678, 0x9ABC, 0},
       {},
       Outcome::mapped,
       0},
      {"RGBA 16, alpha 0xFF00",
       kPngRgbAlpha,
       16,
       {0x3333, 0x3333, 0x3333, 0xFF00},
       {},
       Outcome::partly_transparent},
      {"RGBA 16, alpha 0x00FF",
       kPngRgbAlpha,
       16,
       {0x3333, 0x3333, 0x3333, 0x00FF},
       {},
       Outcome::partly_transparent},
      {"RGBA 16, alpha 0x8080 (two equal bytes, yet not full)",
       kPngRgbAlpha,
       16,
       {0x3333, 0x3333, 0x3333, 0x8080},
       {},
       Outcome::partly_transparent},
      {"grey + alpha 8, alpha 0", kPngGreyAlpha, 8, {7, 0}, {}, Outcome::mapped, 0},
      {"grey + alpha 8, alpha 128", kPngGreyAlpha, 8, {0x33, 128}, {}, Outcome::partly_transparent},
      {"grey + alpha 16, alpha 0xFFFF",
       kPngGreyAlpha,
       16,
       {0x3333, 0xFFFF},
       {},
       Outcome::mapped,
       3},
      {"RGB 16, a red sample of unequal bytes",
       kPngRgb,
       16,
       {0x3334, 0x3333, 0x3333},
       {},
       Outcome::missing_colour,
       -1,
       0x333333},
      {"grey 16, a sample of unequal bytes",
       kPngGrey,
       16,
       {0x0102},
       {},
       Outcome::missing_colour,
       -1,
       0x010101},
      {"RGB 8, a colour no entry has",
       kPngRgb,
       8,
       {1, 2, 3},
       {},
       Outcome::missing_colour,
       -1,
       0x010203},
      {"grey 8, a grey no entry has",
       kPngGrey,
       8,
       {0x34},
       {},
       Outcome::missing_colour,
       -1,
       0x343434},
      {"RGB 8, the tRNS colour over a colour no entry has: index 0",
       kPngRgb,
       8,
       {1, 2, 3},
       {0, 1, 0, 2, 0, 3},
       Outcome::mapped,
       0},
      {"RGB 16, the tRNS colour, samples of unequal bytes: index 0",
       kPngRgb,
       16,
       {0x0102, 0x0304, 0x0506},
       {1, 2, 3, 4, 5, 6},
       Outcome::mapped,
       0},
      {"RGB 16, the tRNS colour but for the low byte of blue: its own colour",
       kPngRgb,
       16,
       {0x0102, 0x0304, 0x0506},
       {1, 2, 3, 4, 5, 7},
       Outcome::missing_colour,
       -1,
       0x010305},
      {"RGB 8, the tRNS colour with its high bytes set, which do not count: index 0",
       kPngRgb,
       8,
       {1, 2, 3},
       {0xFF, 1, 0x20, 2, 0x01, 3},
       Outcome::mapped,
       0},
      {"grey 8, the tRNS grey", kPngGrey, 8, {0x34}, {0, 0x34}, Outcome::mapped, 0},
      {"grey 4, the tRNS grey with bits above the 4 set: index 0",
       kPngGrey,
       4,
       {3},
       {0, 0x33},
       Outcome::mapped,
       0},
      {"grey 2, the tRNS grey", kPngGrey, 2, {1}, {0, 1}, Outcome::mapped, 0},
      {"grey 2, another grey than tRNS: its colour, 0x55",
       kPngGrey,
       2,
       {1},
       {0, 2},
       Outcome::mapped,
       5},
      {"grey 16, the tRNS grey", kPngGrey, 16, {0x1234}, {0x12, 0x34}, Outcome::mapped, 0},
  };
  const PaletteColours palette = test_palette();
  for (const PixelCase& c : cases) {
    for (const bool interlaced : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (interlaced ? ", interlaced" : ""));
      // The pixel at (5, 3): in the 6th pass of an interlaced picture, after rows of the
      // passes before it that lie below it. The others take entry 15 (white, a grey of every
      // depth).
      PlainPicture p = plain_picture(7, 5, c.colour_type, c.depth, interlaced);
      Bytes expected;
      for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
          if (x == 5 && y == 3) {
            p.samples.insert(p.samples.end(), c.pixel.begin(), c.pixel.end());
            expected.push_back(static_cast<std::uint8_t>(c.index));
          } else {
            push_entry(p.samples, c.colour_type, c.depth, 15);
            expected.push_back(15);
          }
        }
      }
      p.trns = c.trns;
      const Bytes file = plain_png(p);
      const PngColourMapping mapped = map_png_colours(file.data(), file.size(), palette);
      ASSERT_EQ(mapped.outcome, c.outcome);
      if (c.outcome == Outcome::mapped) {
        EXPECT_EQ(bitmap_pixels(mapped.indices.get()), expected);
        continue;
      }
      EXPECT_FALSE(mapped.indices);
      EXPECT_EQ(mapped.x, 5);
      EXPECT_EQ(mapped.y, 3);
      if (c.outcome == Outcome::missing_colour) {
        EXPECT_EQ(mapped.colour, c.colour);
      }
    }
  }
}

TEST(MapPngColours, NamesTheFirstFaultInReadingOrderWhateverThePassOrder) {
  // Faults at (3, 6) (pass 7 of an interlaced picture, the last), (6, 2) (pass 5) and (4, 4)
  // (pass 3, the earliest in the data): in reading order (6, 2) comes first.
  const struct {
    int x;
    int y;
    std::vector<unsigned> pixel;
  } faults[] = {{3, 6, {1, 2, 3, 255}}, {6, 2, {51, 51, 51, 7}}, {4, 4, {1, 2, 3, 255}}};
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
    PlainPicture p = plain_picture(8, 8, kPngRgbAlpha, 8, interlaced);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) push_entry(p.samples, kPngRgbAlpha, 8, 9);
    }
    for (const auto& f : faults) {
      std::copy(f.pixel.begin(), f.pixel.end(), p.samples.begin() + 4 * (f.y * 8 + f.x));
    }
    const Bytes file = plain_png(p);
    const PngColourMapping mapped = map_png_colours(file.data(), file.size(), test_palette());
    EXPECT_EQ(mapped.outcome, Outcome::partly_transparent);
    EXPECT_EQ(mapped.x, 6);
    EXPECT_EQ(mapped.y, 2);
  }
}

}  // namespace

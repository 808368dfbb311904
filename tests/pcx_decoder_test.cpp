// Which PCX files are read, and in which form: the header check, the reading of the data and
// the indices of every form, and the palette a file carries.
#include "pcx/pcx_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "driver/messages.h"
#include "fuzz/fuzz_paths.h"
#include "pcx/pcx_format.h"
#include "tests/pcx_file_cases.h"
#include "tests/test_support.h"

namespace {

const char* kind_name(PcxKind kind) {
  switch (kind) {
    case PcxKind::refused:
      return "refused";
    case PcxKind::indexed:
      return "indexed";
    case PcxKind::truecolour:
      return "truecolour";
    case PcxKind::truecolour_alpha:
      return "truecolour with alpha";
  }
  return "?";
}

TEST(CheckPcxHeader, FindsTheFormOfEveryFileOfTheTable) {
  // Each refusal with the reason of its row (as the run words it), and every problem the
  // reader knows among the rows but the want of memory.
  std::set<PcxProblem> problems;
  for (const PcxFileCase& c : pcx_file_cases()) {
    SCOPED_TRACE(testing::Message() << c.name << ", " << kind_name(c.kind));
    const PcxForm form = check_pcx_header(c.file.data(), c.file.size());
    EXPECT_EQ(form.kind == PcxKind::refused, form.refusal.problem != PcxProblem::none);
    if (c.large) {  // the header alone: its picture would take a quarter of a GiB
      EXPECT_EQ(form.kind, c.kind);
      EXPECT_EQ(pcx_refusal_reason(form.refusal), c.reason);
      problems.insert(form.refusal.problem);
    } else {
      const PcxPicture read = read_pcx_picture(c.file.data(), c.file.size());
      EXPECT_EQ(read.kind, c.kind);
      EXPECT_EQ(pcx_refusal_reason(read.refusal), c.reason);
      problems.insert(read.refusal.problem);
      EXPECT_EQ(read.indices != nullptr, c.kind == PcxKind::indexed);
      if (read.indices) {
        EXPECT_EQ(read.indices->w, c.width);
        EXPECT_EQ(read.indices->h, c.height);
        if (!c.pixels.empty()) {
          EXPECT_TRUE(bitmap_pixels(read.indices.get()) == c.pixels);
        }
      }
    }
    if (c.kind == PcxKind::refused) continue;
    EXPECT_EQ(form.width, c.width);
    EXPECT_EQ(form.height, c.height);
    // Every sheet that is read makes a font that can be drawn again.
    if (c.width % kSheetCells == 0 && c.height % kSheetCells == 0) {
      EXPECT_TRUE(sheet_size_fits(c.width / kSheetCells, c.height / kSheetCells));
    }
  }
  EXPECT_EQ(problems.size(), static_cast<std::size_t>(PcxProblem::no_memory));
}

TEST(ReadPcxPicture, EveryPrefixOfAPictureIsRefusedOrReadWhole) {
  // Sheets of the table in every form of indices, and two other pictures, cut anywhere: in the
  // header, in the lines or in the palette. A prefix is refused, or read to the whole file's
  // picture (a cut in the palette leaves every line whole, and no palette); never anything else.
  // The fuzz target's path holds through every refused prefix and the whole file (from a picture
  // read, it goes on as for the whole file).
  const char* const names[] = {
      "sheet_1x1",
      "sheet_3x2",
      "stored_8_bits_2x1",
      "one_bit_4x2",
      "two_bits_3x2_padded",
      "four_bits_stored_1x2",
      "one_bit_2_planes_2x2",
      "one_bit_3_planes_5x1",
      "one_bit_4_planes_4x4",
      "odd_width_5x3",
      "run_from_plane_to_plane",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const auto& cases = pcx_file_cases();
    const auto c = std::find_if(cases.begin(), cases.end(),
                                [&](const PcxFileCase& f) { return std::string(f.name) == name; });
    ASSERT_NE(c, cases.end());
    const PcxPicture whole = read_pcx_picture(c->file.data(), c->file.size());
    ASSERT_TRUE(whole.indices);
    const Bytes pixels = bitmap_pixels(whole.indices.get());
    for (std::size_t n = 0; n <= c->file.size(); ++n) {
      const PcxPicture read = read_pcx_picture(c->file.data(), n);
      if (read.kind == PcxKind::refused || n == c->file.size()) {
        const char* broken = pcx_sheet_path(c->file.data(), n);
        EXPECT_EQ(broken, nullptr) << n << ": " << broken;
      }
      if (read.kind == PcxKind::refused) continue;
      ASSERT_EQ(read.kind, PcxKind::indexed) << n;
      ASSERT_TRUE(read.indices) << n;
      EXPECT_EQ(read.indices->w, c->width) << n;
      EXPECT_EQ(read.indices->h, c->height) << n;
      EXPECT_TRUE(bitmap_pixels(read.indices.get()) == pixels) << n;
    }
  }
}

// The indices of every form: through the graphics library for the one form it reads as stored,
// through the program's own decoder for the others.
TEST(ReadPcxPicture, FindsTheFormAndGivesTheIndicesOfEveryForm) {
  // An odd width in four layouts of each form: the least even count of bytes per line with
  // zero padding, as a writer makes them; the least count with padding bits set (they must be
  // ignored); two spare bytes per plane line; an offset window. The header check finds the
  // header's form, and the reader gives the indices.
  for (const IndexForm& l : kIndexForms) {
    for (const bool run_length : {true, false}) {
      for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(testing::Message()
                     << l.bits << " bits, " << l.planes << " planes, "
                     << (run_length ? "run-length" : "stored") << ", round " << round);
        const int width = 13;
        const int height = 5;
        const int least = (width * l.bits + 7) / 8;
        PcxLayout layout{l.bits, l.planes, run_length};
        if (round > 0) {
          layout.bytes_per_line = least + (round == 2 ? 2 : 0);
          layout.padding = 0xFF;
        }
        const Bytes pixels = pixels_for_form(
            l, width * height, static_cast<std::uint32_t>(l.bits * 10 + l.planes), 30);
        Bytes file = make_pcx_form(width, height, pixels, layout, plain_palette());
        if (round == 3) {
          put_le16(file, kPcxXMinOffset, 300);
          put_le16(file, kPcxXMaxOffset, 300 + width - 1);
          put_le16(file, kPcxYMinOffset, 7);
          put_le16(file, kPcxYMaxOffset, 7 + height - 1);
        }
        const PcxForm form = check_pcx_header(file.data(), file.size());
        ASSERT_EQ(form.kind, PcxKind::indexed);
        EXPECT_EQ(form.width, width);
        EXPECT_EQ(form.height, height);
        EXPECT_EQ(form.bits, l.bits);
        EXPECT_EQ(form.planes, l.planes);
        EXPECT_EQ(form.bytes_per_line, load_le16(&file[kPcxBytesPerLineOffset]));
        EXPECT_EQ(form.run_length, run_length);
        EXPECT_EQ(read_by_library(form), l.bits == 8 && run_length);
        const PcxPicture read = read_pcx_picture(file.data(), file.size());
        const GlyphSheet* picture = read.indices.get();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->w, width);
        EXPECT_EQ(picture->h, height);
        EXPECT_EQ(bitmap_pixels(picture), pixels);
        if (read_by_library(form)) {
          // The one form both read: this reader gives what the library gives.
          GlyphSheetPtr own = decode_pcx_indices(file.data(), file.size(), form).indices;
          ASSERT_TRUE(own);
          EXPECT_EQ(bitmap_pixels(own.get()), pixels);
        }
      }
    }
  }
}

TEST(ReadPcxPicture, ReadsBitsFromTheTopOfEachByteAndPlanesAsLowBitsFirst) {
  // Bytes written out by hand, so that the order of bits and planes is not taken from the
  // tests' own encoder.
  const struct {
    const char* name;
    int bits;
    int planes;
    int width;
    Bytes line;  // one line, stored
    Bytes pixels;
  } cases[] = {
      {"1 bit", 1, 1, 10, {0x80, 0x40, 0xFF, 0x00}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"2 bits", 2, 1, 5, {0x1B, 0xC0}, {0, 1, 2, 3, 3}},
      {"4 bits", 4, 1, 3, {0x12, 0xF0}, {1, 2, 15}},
      {"1 bit, 2 planes", 1, 2, 3, {0xA0, 0x60}, {1, 2, 3}},
      {"1 bit, 3 planes", 1, 3, 4, {0x80, 0x40, 0x30}, {1, 2, 4, 4}},
      {"1 bit, 4 planes", 1, 4, 4, {0x90, 0x50, 0x30, 0xF0}, {9, 2 + 8, 4 + 8, 1 + 2 + 4 + 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = make_pcx_form(
        c.width, 1, Bytes(static_cast<std::size_t>(c.width), 0),
        PcxLayout{c.bits, c.planes, false, static_cast<int>(c.line.size()) / c.planes});
    file.resize(kPcxHeaderSize);
    file.insert(file.end(), c.line.begin(), c.line.end());
    const PcxPicture read = read_pcx_picture(file.data(), file.size());
    ASSERT_EQ(read.kind, PcxKind::indexed);
    const GlyphSheet* picture = read.indices.get();
    EXPECT_EQ(bitmap_pixels(picture), c.pixels);
    EXPECT_EQ(decode_pcx(file).pixels, c.pixels);  // the tests' own decoder reads them alike
  }
}

TEST(ReadPcxPicture, RunsGoOnFromOnePlaneIntoTheNext) {
  // 1 bit in 4 planes of 2 bytes, 10 pixels: line 0 is 01 | 02 x 6 | 03 (a run from plane 0
  // to plane 3), so plane 0 is 01 02, planes 1 and 2 are 02 02, plane 3 is 02 03; line 1 is
  // 04 x 8. Runs of no byte come first and add nothing.
  Bytes file = make_pcx_form(10, 2, Bytes(20, 0), PcxLayout{1, 4, true, 2});
  file.resize(kPcxHeaderSize);
  file.insert(file.end(), {0xC0, 0x55, 0x01, 0xC6, 0x02, 0x03, 0xC0, 0x77, 0xC8, 0x04});
  const PcxPicture read = read_pcx_picture(file.data(), file.size());
  ASSERT_EQ(read.kind, PcxKind::indexed);
  const GlyphSheet* picture = read.indices.get();
  Bytes expected(20, 0);
  expected[6] = 2 + 4 + 8;  // bit 1 of byte 0 in planes 1 to 3
  expected[7] = 1;          // bit 0 of byte 0 in plane 0 (0x03's bits lie in the padding)
  expected[10 + 5] = 15;    // bit 2 of byte 0 in every plane
  EXPECT_EQ(bitmap_pixels(picture), expected);
  EXPECT_EQ(decode_pcx(file).pixels, expected);
}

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

}  // namespace

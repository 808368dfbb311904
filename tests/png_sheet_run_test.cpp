// The program run on PNG sheets, and on fonts with --png: the colour types through act1.dat,
// the messages, the names, the PNG it writes, and the way there and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "png/png_format.h"
#include "tests/plain_png.h"
#include "tests/png_file_cases.h"
#include "tests/png_sheet_answer.h"
#include "tests/test_support.h"

namespace {

// The indices of the cases' sheet, 16 x 16 cells of 1 x 1: background and the four greys of
// act1.dat (1 white, 2 #C3C3C3, 3 #929292, 4 #696969), which every colour type can hold.
Bytes grey_indices() {
  Bytes indices = glyph_sheet_pixels(1, 1, 23);
  for (std::uint8_t& index : indices) index = static_cast<std::uint8_t>(index % 5);
  return indices;
}

// The picture of `indices` (16 pixels a row) in act1.dat's colours, as `colour_type` at
// `depth` holds them: greys as grey, 16-bit samples of two equal bytes, alpha full.
PlainPicture act1_picture(const Bytes& indices, int colour_type, int depth,
                          bool interlaced = false) {
  const int height = static_cast<int>(indices.size() / 16);
  PlainPicture p = plain_picture(16, height, colour_type, depth, interlaced);
  const Bytes& colours = default_sheet_colours();
  const unsigned full = (1u << depth) - 1;
  for (const std::uint8_t index : indices) {
    if (colour_type == kPngIndexed) {
      p.samples.push_back(index);
      continue;
    }
    const auto sample = [&](unsigned byte) {
      return depth == 16 ? byte * 257 : depth == 8 ? byte : byte * full / 255;
    };
    const unsigned red = colours[3 * std::size_t{index}];
    if (colour_type == kPngGrey || colour_type == kPngGreyAlpha) {
      p.samples.push_back(sample(red));
    } else {
      for (std::size_t c = 0; c < 3; ++c) {
        p.samples.push_back(sample(colours[3 * std::size_t{index} + c]));
      }
    }
    if (colour_type == kPngGreyAlpha || colour_type == kPngRgbAlpha) p.samples.push_back(full);
  }
  if (colour_type == kPngIndexed) {
    p.plte.assign(colours.begin(), colours.begin() + 3 * (std::size_t{1} << depth));
  }
  return p;
}

// The samples of pixel (x, y) of `p`.
unsigned* pixel_samples(PlainPicture& p, int x, int y) {
  const int channels = png_channels(p.colour_type);
  return p.samples.data() +
         (area(y, p.width) + static_cast<std::size_t>(x)) * static_cast<std::size_t>(channels);
}

struct PngRunCase {
  const char* what;
  PlainPicture picture;
  std::string out;  // of a refusal; empty for a font
  Bytes indices;    // of the font, when one is written
  std::string err;
};

// What a refusal says: "sheet.png is not a good .png Font", then `why`.
std::string refused(const std::string& why) {
  return "sheet.png is not a good .png Font" + why + "\n";
}

TEST(PngSheetRuns, EveryColourTypeComesBackThroughAct1DatAndRefusalsNameTheirPixel) {
  const Bytes indices = grey_indices();
  std::vector<PngRunCase> cases;
  const auto add = [&](const char* what, const PlainPicture& p, const std::string& out = "",
                       const Bytes& font = Bytes(), const std::string& err = "") {
    cases.push_back({what, p, out, out.empty() && font.empty() ? indices : font, err});
  };
  add("grey, 8 bits", act1_picture(indices, kPngGrey, 8));
  add("grey, 16 bits, interlaced", act1_picture(indices, kPngGrey, 16, true));
  add("grey + alpha, 8 bits", act1_picture(indices, kPngGreyAlpha, 8));
  add("RGB, 8 bits", act1_picture(indices, kPngRgb, 8));
  add("RGB, 16 bits, interlaced", act1_picture(indices, kPngRgb, 16, true));
  add("RGBA, 8 bits, interlaced", act1_picture(indices, kPngRgbAlpha, 8, true));
  add("RGBA, 16 bits", act1_picture(indices, kPngRgbAlpha, 16));
  add("indexed, 4 bits, act1.dat's first 16 colours", act1_picture(indices, kPngIndexed, 4));
  {
    // Pixels of alpha 0 are background whatever their colour.
    PlainPicture p = act1_picture(indices, kPngRgbAlpha, 8);
    Bytes font = indices;
    for (int x = 0; x < 16; ++x) {
      unsigned* s = pixel_samples(p, x, 7);
      s[0] = 0x12;
      s[1] = 0x34;
      s[2] = 0x56;
      s[3] = 0;
      font[area(7, 16) + static_cast<std::size_t>(x)] = 0;
    }
    add("RGBA: a row of alpha 0 in a colour of no entry", p, "", font);
    p = act1_picture(indices, kPngGreyAlpha, 16);
    pixel_samples(p, 3, 3)[0] = 0x1234;  // two different bytes: no colour, but transparent
    pixel_samples(p, 3, 3)[1] = 0;
    font = indices;
    font[area(3, 16) + 3] = 0;
    add("grey + alpha, 16 bits: a sample of two bytes, transparent", p, "", font);
  }
  {
    // The tRNS colour is background; the other colours are as they stand.
    PlainPicture p = act1_picture(indices, kPngRgb, 8);
    p.trns = {0, 0xC3, 0, 0xC3, 0, 0xC3};
    Bytes font = indices;
    for (std::uint8_t& index : font) index = index == 2 ? 0 : index;
    add("RGB with a tRNS colour: #C3C3C3 is background", p, "", font);
    // An indexed picture's tRNS changes nothing, even where it makes index 1 transparent.
    p = act1_picture(indices, kPngIndexed, 8);
    p.trns = {0, 0, 255};
    add("indexed with a tRNS", p);
  }
  {
    // The PLTE renumbered as an editor does: 3 and 4 swapped. The indices are kept, and said.
    PlainPicture p = act1_picture(indices, kPngIndexed, 4);
    for (std::size_t c = 0; c < 3; ++c) std::swap(p.plte[9 + c], p.plte[12 + c]);
    add("indexed, renumbered", p, "", indices,
        "warning: sheet.png: 2 of the 5 indices it uses have other colours than in act1.dat (3: "
        "#696969 here, #929292 in act1.dat; 4: #929292 here, #696969 in act1.dat); an editor may "
        "have renumbered the palette, and the glyphs may have changed; read it with --by-colour to "
        "take its colours\n");
  }
  {
    PlainPicture p = act1_picture(indices, kPngRgbAlpha, 8);
    pixel_samples(p, 5, 2)[3] = 128;
    add("RGBA: alpha 128", p, refused(" (partly transparent pixel at 5, 2)"));
    p = act1_picture(indices, kPngRgb, 16);
    unsigned* s = pixel_samples(p, 7, 3);
    s[0] = 0x1234;
    s[1] = 0xC3C3;
    s[2] = 0x6969;
    add("RGB, 16 bits: a sample of two different bytes", p,
        refused(" (colours: #12C369 at 7, 3 is not a colour of act1.dat)"));
    p = act1_picture(indices, kPngRgb, 8);
    s = pixel_samples(p, 0, 9);
    s[0] = 1;
    s[1] = 2;
    s[2] = 3;
    add("RGB: a colour of no entry", p,
        refused(" (colours: #010203 at 0, 9 is not a colour of act1.dat)"));
    // Interlaced, (0, 8) comes in the first pass and (1, 1) in the last: reading order counts.
    p = act1_picture(indices, kPngRgbAlpha, 8, true);
    pixel_samples(p, 0, 8)[0] = 1;
    pixel_samples(p, 1, 1)[3] = 1;
    add("interlaced: the first fault in reading order", p,
        refused(" (partly transparent pixel at 1, 1)"));
    add("16 x 24 pixels", act1_picture(Bytes(16 * 24, 1), kPngRgb, 8),
        refused(" (16 x 24 pixels; both sides must be multiples of 16)"));
  }
  for (const PngRunCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const Bytes file = plain_png(c.picture);
    write_file(dir.file("sheet.png"), file);
    const RunResult run = run_program(dir.path, {kProgram, "sheet.png"});
    EXPECT_EQ(run.err, c.err);
    if (!c.out.empty()) {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, c.out);
      EXPECT_FALSE(file_exists(dir.file("sheet.dc6")));
      continue;
    }
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, sheet_run_messages(1, 1, ".png"));
    EXPECT_EQ(decode_dc6_sheet_for_test(read_file(dir.file("sheet.dc6")), 1, 1), c.indices);
  }
}

TEST(PngSheetRuns, ColourPicturesOfTheTableWithoutAPaletteFileAreRefusedForIt) {
  // Without act1.dat no colour can be taken back to an index: each colour picture the reader
  // takes is refused naming the palette file; any other file as before.
  ScratchDir dir;
  const std::string program = install_program_copy(dir, Bytes());
  int colour_pictures = 0;
  for (const PngFileCase& c : png_file_cases()) {
    if (!c.seed || (c.header == PngKind::indexed && c.read)) continue;  // indices need no colour
    SCOPED_TRACE(c.name);
    const std::string name = std::string(c.name) + ".png";
    write_file(dir.file(name), c.file);
    const RunResult run = run_program(dir.path, {program, name}, program);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    if (c.header == PngKind::colour && c.read) {
      ++colour_pictures;
      EXPECT_EQ(run.out, name + " is not a good .png Font (colours; the palette file \"" +
                             dir.file("bin/act1.dat") + "\" cannot be read)\n");
    } else {
      EXPECT_EQ(run.out, expected_png_refusal(name, c.file));
    }
  }
  EXPECT_GT(colour_pictures, 10);
}

TEST(PngSheetRuns, AFileIsAPngByItsSignatureWhateverItsName) {
  const Bytes png = plain_png(act1_picture(grey_indices(), kPngRgb, 8));
  const Bytes pcx = make_pcx(16, 16, grey_indices(), default_sheet_colours());
  const struct {
    const char* input;
    const Bytes* file;
    const char* output;
    const char* format;  // in the messages
  } cases[] = {
      {"sheet.pcx", &png, "sheet.dc6", ".png"}, {"sheet.bmp", &png, "sheet.dc6", ".png"},
      {"SHEET.PNG", &png, "SHEET.DC6", ".png"}, {"Sheet.Png", &png, "Sheet.dc6", ".png"},
      {"sheet", &png, "s.dc6", ".png"},         {"ab", &png, "ab.dc6", ".png"},
      {"sheet.png", &pcx, "sheet.dc6", ".pcx"},  // a PCX named .png is a PCX
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    ScratchDir dir;
    write_file(dir.file(c.input), *c.file);
    const RunResult run = run_program(dir.path, {kProgram, c.input});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, sheet_run_messages(1, 1, c.format));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(decode_dc6_sheet_for_test(read_file(dir.file(c.output)), 1, 1), grey_indices());
  }
  // The messages name the input as given.
  ScratchDir dir;
  write_file(dir.file("Wide.PCX"), plain_png(act1_picture(Bytes(16 * 24, 1), kPngGrey, 8)));
  EXPECT_EQ(run_program(dir.path, {kProgram, "Wide.PCX"}).out,
            "Wide.PCX is not a good .png Font (16 x 24 pixels; both sides must be multiples of "
            "16)\n");
}

// A font of glyph-like cells of this size, and its pixels.
Bytes font_of(int cell_width, int cell_height, const Bytes& pixels) {
  GlyphSheetPtr sheet = make_bitmap(16 * cell_width, 16 * cell_height, pixels);
  return font_bytes_of(sheet.get(), cell_width, cell_height);
}

TEST(PngSheetRuns, APngSheetOfAFontHoldsItsIndicesWithAllOfAct1DatAndNothingElse) {
  const Bytes pixels = glyph_sheet_pixels(7, 13, 3);
  const Bytes font = font_of(7, 13, pixels);
  const struct {
    const char* input;
    const char* output;
  } cases[] = {{"font.dc6", "font.png"}, {"FONT.DC6", "FONT.PNG"}, {"a.dc6.bak", "a.dc6.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    ScratchDir dir;
    write_file(dir.file(c.input), font);
    const RunResult run = run_program(dir.path, {kProgram, "--png", c.input});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, font_run_messages(7, 13, ".png"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(list_dir(dir.path),
              (std::vector<std::string>{c.input, c.output, "stderr.txt", "stdout.txt"}));
    const Bytes sheet = read_file(dir.file(c.output));
    const PlainIndexedPng read = read_plain_indexed_png(sheet);
    ASSERT_TRUE(read.ok);
    // IHDR, PLTE, the picture in IDAT chunks (of a few KiB each), IEND.
    std::vector<std::string> types = read.types;
    types.erase(std::unique(types.begin(), types.end()), types.end());
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
    EXPECT_EQ(read.width, 16 * 7);
    EXPECT_EQ(read.height, 16 * 13);
    EXPECT_EQ(read.plte, default_sheet_colours());
    EXPECT_EQ(read.pixels, pixels);
    // A second run writes the same bytes.
    remove_file(dir.file(c.output));
    EXPECT_EQ(run_program(dir.path, {kProgram, "--png", c.input}).status, 0);
    EXPECT_EQ(read_file(dir.file(c.output)), sheet);
  }
}

TEST(PngSheetRuns, FontsComeBackThroughAPngSheetAsThroughAPcxOne) {
  struct Font {
    std::string what;
    Bytes bytes;
    int cell_width, cell_height;
  };
  std::vector<Font> fonts = {
      {"the sample", read_file(DEDEVUZ_SOURCE_DIR "/samples/sample.dc6"), 8, 16}};
  for (const auto& size : {std::make_pair(1, 1), std::make_pair(3, 5), std::make_pair(13, 7),
                           std::make_pair(300, 1)}) {
    fonts.push_back(
        {std::to_string(size.first) + " x " + std::to_string(size.second),
         font_of(size.first, size.second, glyph_sheet_pixels(size.first, size.second, 7)),
         size.first, size.second});
  }
  for (const Font& f : fonts) {
    SCOPED_TRACE(f.what);
    ASSERT_FALSE(f.bytes.empty());
    Bytes back[2];
    for (const bool png : {false, true}) {
      ScratchDir dir;
      write_file(dir.file("font.dc6"), f.bytes);
      const char* extension = png ? ".png" : ".pcx";
      std::vector<std::string> args = {kProgram, "font.dc6"};
      if (png) args.insert(args.begin() + 1, "--png");
      RunResult run = run_program(dir.path, args);
      EXPECT_EQ(run.out, font_run_messages(f.cell_width, f.cell_height, extension));
      remove_file(dir.file("font.dc6"));
      run = run_program(dir.path, {kProgram, std::string("font") + extension});
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, sheet_run_messages(f.cell_width, f.cell_height, extension));
      EXPECT_EQ(run.err, "");
      back[png] = read_file(dir.file("font.dc6"));
    }
    EXPECT_TRUE(back[0] == f.bytes);
    EXPECT_TRUE(back[1] == back[0]);
  }
}

TEST(PngSheetRuns, PngChangesNothingForASheet) {
  const Bytes sheet = plain_png(act1_picture(grey_indices(), kPngRgbAlpha, 8));
  Bytes font[2];
  for (const bool png : {false, true}) {
    ScratchDir dir;
    write_file(dir.file("sheet.png"), sheet);
    std::vector<std::string> args = {kProgram, "sheet.png"};
    if (png) args.insert(args.begin() + 1, "--png");
    const RunResult run = run_program(dir.path, args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, sheet_run_messages(1, 1, ".png"));
    font[png] = read_file(dir.file("sheet.dc6"));
  }
  EXPECT_FALSE(font[0].empty());
  EXPECT_TRUE(font[0] == font[1]);
}

TEST(PngSheetRuns, PngHoldsForEveryFontOfTheRunWhereverItStands) {
  // --png anywhere among the names makes every font of the run a PNG sheet; options are words
  // as they stand (--PNG is unknown), and --png alone is a run of no name.
  const Bytes font = font_of(1, 1, glyph_sheet_pixels(1, 1, 2));
  const struct {
    std::vector<std::string> words;
    int status;
    std::vector<std::string> files;
  } cases[] = {
      {{"font.dc6", "--png"}, 0, {"font.dc6", "font.png", "stderr.txt", "stdout.txt"}},
      {{"--png", "font.dc6", "other.dc6"},
       0,
       {"font.dc6", "font.png", "other.dc6", "other.png", "stderr.txt", "stdout.txt"}},
      {{"--PNG", "font.dc6"}, 1, {"font.dc6", "stderr.txt", "stdout.txt"}},
      {{"--png"}, 0, {"font.dc6", "stderr.txt", "stdout.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.front());
    ScratchDir dir;
    write_file(dir.file("font.dc6"), font);
    if (c.words.size() == 3) write_file(dir.file("other.dc6"), font);
    std::vector<std::string> args = {kProgram};
    args.insert(args.end(), c.words.begin(), c.words.end());
    const RunResult run = run_program(dir.path, args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(list_dir(dir.path), c.files);
    if (c.words.size() == 1) {
      EXPECT_EQ(run.out.substr(0, 18), "\n=== DEDEVUZ === d");
    }
  }
  // After "--", --png is a name.
  ScratchDir dir;
  const RunResult run = run_program(dir.path, {kProgram, "--", "--png"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "can't open --png\n");
}

}  // namespace

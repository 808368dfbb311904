// The sheet-to-font run and the palette file beside the program: a sheet whose palette gives
// the indices it uses other colours than act1.dat is warned about (and still converted, its
// indices kept); a colour picture comes back as the indices of act1.dat's colours, and so does
// a sheet of indices read by its colours (--by-colour); --palette FILE in act1.dat's place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pcx/pcx_format.h"
#include "tests/test_support.h"

namespace {

const Bytes kAct1 = read_file(DEDEVUZ_SOURCE_DIR "/data/act1.dat");
const std::string kTail =
    "; an editor may have renumbered the palette, and the glyphs may have changed; read it with "
    "--by-colour to take its colours\n";
// The sheet, the message files and bin/, which holds the program and its palette file.
const std::vector<std::string> kNothingWritten = {"bin", "font.pcx", "stderr.txt", "stdout.txt"};

// The program with a palette file of the test's own beside it (none when empty).
struct SheetRun {
  ScratchDir dir;
  std::string program;
  explicit SheetRun(const Bytes& palette_file = kAct1)
      : program(install_program_copy(dir, palette_file)) {}
  RunResult run(const Bytes& sheet, const std::vector<std::string>& options = {}) {
    write_file(dir.file("font.pcx"), sheet);
    unlink(dir.file("font.dc6").c_str());
    std::vector<std::string> args = {program, "font.pcx"};
    args.insert(args.end(), options.begin(), options.end());
    return run_program(dir.path, args, program);
  }
  Bytes font() const { return read_file(dir.file("font.dc6")); }
  std::vector<std::string> files() const { return list_dir(dir.path); }
};

// A 16 x 16 sheet (cells of 1 x 1) of background with indices 1, 3 and 4 in a few places, as
// the sample's letter body, shadow and box.
Bytes sample_like_pixels() {
  Bytes pixels(256, 0);
  for (int i : {17, 18, 40, 200}) pixels[static_cast<std::size_t>(i)] = 1;
  for (int i : {33, 34, 201}) pixels[static_cast<std::size_t>(i)] = 3;
  pixels[255] = 4;
  return pixels;
}

// act1.dat's sheet colours with entries `a` and `b` swapped, as an editor that renumbers.
Bytes colours_swapped(std::size_t a, std::size_t b) {
  Bytes colours = default_sheet_colours();
  for (std::size_t c = 0; c < 3; ++c) std::swap(colours[3 * a + c], colours[3 * b + c]);
  return colours;
}

// A sheet of up to 4 bits an index in the given layout whose header holds `header_colours`
// (the first 48 bytes).
Bytes small_form_sheet(const PcxLayout& layout, const Bytes& pixels, const Bytes& header_colours) {
  Bytes file = make_pcx_form(16, 16, pixels, layout);
  std::copy(header_colours.begin(), header_colours.begin() + 48,
            file.begin() + static_cast<long>(kPcxHeaderPaletteOffset));
  return file;
}

TEST(SheetPalette, UsedIndicesOfOtherColoursAreNamedAndTheFontKeepsTheIndices) {
  const Bytes pixels = sample_like_pixels();
  Bytes all_indices(256);
  for (std::size_t i = 0; i < 256; ++i) all_indices[i] = static_cast<std::uint8_t>(i);
  Bytes two_bits = pixels;
  two_bits[255] = 2;  // 0 to 3 only
  Bytes grey = default_sheet_colours();
  for (std::size_t i = 0; i < 768; ++i) grey[i] = 0x80;
  Bytes header_renumbered = colours_swapped(1, 4);
  Bytes unused_changed = default_sheet_colours();
  unused_changed[3 * 200] ^= 0x40;
  const struct {
    const char* name;
    Bytes sheet;
    std::string err;
  } cases[] = {
      {"a sheet as this program writes it", make_pcx(16, 16, pixels, default_sheet_colours()), ""},
      {"an 8-bit sheet without the 256 colours", make_pcx(16, 16, pixels), ""},
      {"an entry no pixel uses changed", make_pcx(16, 16, pixels, unused_changed), ""},
      {"1 and 4 swapped", make_pcx(16, 16, pixels, colours_swapped(1, 4)),
       "warning: font.pcx: 2 of the 4 indices it uses have other colours than in act1.dat "
       "(1: #696969 here, #FFFFFF in act1.dat; 4: #FFFFFF here, #696969 in act1.dat)" +
           kTail},
      {"3 and 200 swapped", make_pcx(16, 16, pixels, colours_swapped(3, 200)),
       "warning: font.pcx: 1 of the 4 indices it uses has another colour than in act1.dat "
       "(3: #4904F3 here, #929292 in act1.dat)" +
           kTail},
      {"the background alone", make_pcx(16, 16, Bytes(256, 0), grey),
       "warning: font.pcx: the one index it uses has another colour than in act1.dat "
       "(0: #808080 here, #000000 in act1.dat)" +
           kTail},
      {"every index, every colour other", make_pcx(16, 16, all_indices, grey),
       "warning: font.pcx: 256 of the 256 indices it uses have other colours than in act1.dat "
       "(0: #808080 here, #000000 in act1.dat; 1: #808080 here, #FFFFFF in act1.dat; "
       "2: #808080 here, #C3C3C3 in act1.dat; 3: #808080 here, #929292 in act1.dat; and 252 "
       "more)" +
           kTail},
      // Forms of up to 4 bits: the header's 16 colours.
      {"4 bits, the header as act1.dat",
       small_form_sheet(PcxLayout{4, 1, true}, pixels, default_sheet_colours()), ""},
      {"4 bits, 1 and 4 swapped in the header",
       small_form_sheet(PcxLayout{4, 1, true}, pixels, header_renumbered),
       "warning: font.pcx: 2 of the 4 indices it uses have other colours than in act1.dat "
       "(1: #696969 here, #FFFFFF in act1.dat; 4: #FFFFFF here, #696969 in act1.dat)" +
           kTail},
      {"1 bit in 3 planes, 1 and 4 swapped in the header",
       small_form_sheet(PcxLayout{1, 3, false}, pixels, header_renumbered),
       "warning: font.pcx: 2 of the 4 indices it uses have other colours than in act1.dat "
       "(1: #696969 here, #FFFFFF in act1.dat; 4: #FFFFFF here, #696969 in act1.dat)" +
           kTail},
      {"2 bits, the 256 colours after the data ignored",
       [&] {
         Bytes file = small_form_sheet(PcxLayout{2, 1, true}, two_bits, default_sheet_colours());
         file.push_back(kPcxPaletteMarker);
         file.insert(file.end(), grey.begin(), grey.end());
         return file;
       }(),
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SheetRun r;
    const RunResult run = r.run(c.sheet);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, sheet_run_messages(1, 1));
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.err, expected_palette_warning("font.pcx", c.sheet));  // the tests' own reckoning
    EXPECT_EQ(decode_dc6_sheet_for_test(r.font(), 1, 1), decode_pcx(c.sheet).pixels);
  }
}

TEST(SheetPalette, WithoutAReadablePaletteFileNothingIsComparedOrSaid) {
  const struct {
    const char* name;
    Bytes palette;
    Make make;
  } cases[] = {
      {"missing", {}, Make::nothing},
      {"short", Bytes(767, 40), Make::nothing},
      {"directory", {}, Make::directory},
      {"fifo", {}, Make::fifo},  // must not wait for a writer
  };
  const Bytes renumbered = make_pcx(16, 16, sample_like_pixels(), colours_swapped(1, 4));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.make == Make::fifo && kOnWindows) {
      std::printf("[  SKIPPED ] the case \"%s\": Windows has no FIFO in the file system\n", c.name);
      continue;
    }
    SheetRun r(c.palette);
    make_entry(r.dir.file("bin/act1.dat"), c.make, {});
    const RunResult run = r.run(renumbered);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, sheet_run_messages(1, 1));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(decode_dc6_sheet_for_test(r.font(), 1, 1), sample_like_pixels());
  }
}

// A picture's channels (`planes` bytes a pixel) in the colours `colours` gives `indices`; the
// alpha bytes, when there are four planes, are anything.
Bytes channels_of(const Bytes& indices, const Bytes& colours, int planes) {
  Bytes channels;
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const auto at = colours.begin() + 3 * static_cast<long>(indices[i]);
    channels.insert(channels.end(), at, at + 3);
    if (planes == 4) channels.push_back(static_cast<std::uint8_t>(i * 37));
  }
  return channels;
}

TEST(ColourSheets, ComeBackAsTheIndicesOfAct1DatsColours) {
  const Bytes indices = glyph_sheet_pixels(3, 2, 61);
  for (const int planes : {3, 4}) {
    for (const bool run_length : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << planes << " planes, " << (run_length ? "run-length" : "stored"));
      SheetRun r;
      const RunResult run = r.run(make_pcx_colours(
          48, 32, channels_of(indices, default_sheet_colours(), planes), planes, run_length));
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, sheet_run_messages(3, 2));
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(decode_dc6_sheet_for_test(r.font(), 3, 2), indices);
    }
  }
}

TEST(ColourSheets, AColourSeveralEntriesShareTakesTheLowestOfThemAndIsNamed) {
  // A palette file of the test's own: entries 2, 7 and 9 share one colour, 5 and 200 another,
  // 0 and 255 a third that no pixel has.
  Bytes palette = kAct1;
  const auto same_as = [&](std::size_t to, std::size_t from) {
    for (std::size_t c = 0; c < 3; ++c) palette[3 * to + c] = palette[3 * from + c];
  };
  same_as(7, 2);
  same_as(9, 2);
  same_as(200, 5);
  same_as(255, 0);
  const Bytes colours = sheet_colours_of(palette);
  Bytes indices(256, 1);
  indices[10] = 9;  // drawn with the colour of 2, 7 and 9
  indices[11] = 7;
  indices[12] = 200;
  indices[13] = 3;
  Bytes expected = indices;
  expected[10] = expected[11] = 2;
  expected[12] = 5;
  SheetRun r(palette);
  const RunResult run = r.run(make_pcx_colours(16, 16, channels_of(indices, colours, 3), 3, true));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, sheet_run_messages(1, 1));
  EXPECT_EQ(run.err,
            "warning: font.pcx: #C3C3C3 is the colour of indices 2, 7 and 9 in act1.dat; its "
            "pixels take index 2\n"
            "warning: font.pcx: #FF4D4D is the colour of indices 5 and 200 in act1.dat; its "
            "pixels take index 5\n");
  EXPECT_EQ(decode_dc6_sheet_for_test(r.font(), 1, 1), expected);
}

TEST(ColourSheets, GlyphPixelsOfTheBackgroundsColourBecomeBackgroundAndAreSaidTo) {
  // Entry 4 has entry 0's colour: pixels drawn with it take index 0, the background, and the
  // glyphs lose them; the warning says so.
  Bytes palette = kAct1;
  for (std::size_t c = 0; c < 3; ++c) palette[3 * 4 + c] = palette[c];
  const Bytes colours = sheet_colours_of(palette);
  Bytes indices = glyph_sheet_pixels(1, 1, 64);
  indices[20] = 4;
  indices[21] = 4;
  Bytes expected = indices;
  for (std::uint8_t& index : expected) index = index == 4 ? 0 : index;
  SheetRun r(palette);
  const RunResult run = r.run(make_pcx_colours(16, 16, channels_of(indices, colours, 3), 3, true));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, sheet_run_messages(1, 1));
  char colour[8];
  std::snprintf(colour, sizeof colour, "%02X%02X%02X", colours[0], colours[1], colours[2]);
  EXPECT_EQ(run.err, std::string("warning: font.pcx: #") + colour +
                         " is the colour of indices 0 and 4 in act1.dat; its pixels take index 0 "
                         "and become background\n");
  EXPECT_EQ(decode_dc6_sheet_for_test(r.font(), 1, 1), expected);
}

TEST(ColourSheets, AColourNoEntryHasRefusesTheSheet) {
  // The first such pixel in reading order is named: row 1 comes before row 2, whatever the
  // columns.
  const Bytes indices = glyph_sheet_pixels(1, 1, 62);
  for (const int planes : {3, 4}) {
    SCOPED_TRACE(planes);
    Bytes channels = channels_of(indices, default_sheet_colours(), planes);
    const auto off_palette = [&](int x, int y, std::uint8_t red) {
      const auto at = static_cast<std::size_t>((y * 16 + x) * planes);
      channels[at] = red;
      channels[at + 1] = 0x01;
      channels[at + 2] = 0xFE;
    };
    off_palette(2, 2, 0x10);
    off_palette(14, 1, 0xAB);
    SheetRun r;
    const RunResult run = r.run(make_pcx_colours(16, 16, channels, planes, true));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "font.pcx is not a good .pcx Font (" + std::to_string(planes * 8) +
                           "-bit colours: #AB01FE at 14, 1 is not a colour of act1.dat)\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(r.files(), kNothingWritten);
  }
}

TEST(ColourSheets, WithoutAReadablePaletteFileTheyAreRefusedAsBefore) {
  const Bytes indices = glyph_sheet_pixels(1, 1, 63);
  for (const Bytes& palette : {Bytes(), Bytes(700, 0)}) {
    SCOPED_TRACE(palette.size());
    for (const int planes : {3, 4}) {
      SheetRun r(palette);
      const RunResult run = r.run(make_pcx_colours(
          16, 16, channels_of(indices, default_sheet_colours(), planes), planes, true));
      EXPECT_EQ(run.status, 1);
      // The palette file is named, not a re-save with indexed colours, which would renumber them.
      EXPECT_EQ(run.out, "font.pcx is not a good .pcx Font (" + std::to_string(planes * 8) +
                             "-bit colours; the palette file \"" + r.dir.file("bin/act1.dat") +
                             "\" cannot be read)\n");
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(r.files(), kNothingWritten);
    }
  }
}

}  // namespace

namespace {

// `pixels` with indices a and b swapped, as an editor that renumbers the palette leaves them.
Bytes indices_swapped(Bytes pixels, std::uint8_t a, std::uint8_t b) {
  for (std::uint8_t& index : pixels) index = index == a ? b : index == b ? a : index;
  return pixels;
}

TEST(ByColour, RenumberedIndicesTakeThePaletteFilesIndicesOfTheirColours) {
  const Bytes drawn = sample_like_pixels();
  const Bytes swapped = indices_swapped(drawn, 1, 4);
  Bytes unused_off_palette = default_sheet_colours();
  unused_off_palette[3 * 200] ^= 0x40;  // no pixel has index 200
  const struct {
    const char* name;
    Bytes sheet;
  } cases[] = {
      {"a sheet as this program writes it", make_pcx(16, 16, drawn, default_sheet_colours())},
      {"1 and 4 swapped", make_pcx(16, 16, swapped, colours_swapped(1, 4))},
      {"an unused entry of no colour of act1.dat", make_pcx(16, 16, drawn, unused_off_palette)},
      {"4 bits, 1 and 4 swapped in the header",
       small_form_sheet(PcxLayout{4, 1, true}, swapped, colours_swapped(1, 4))},
      {"1 bit in 3 planes, 1 and 4 swapped in the header",
       small_form_sheet(PcxLayout{1, 3, false}, swapped, colours_swapped(1, 4))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SheetRun r;
    const RunResult run = r.run(c.sheet, {"--by-colour"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, sheet_run_messages(1, 1));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(decode_dc6_sheet_for_test(r.font(), 1, 1), drawn);
  }
}

TEST(ByColour, AColourSeveralEntriesShareTakesTheLowestOfThemAndIsNamed) {
  // Entries 2, 7 and 9 of the palette file share one colour; the sheet draws with 9.
  Bytes palette = kAct1;
  for (const std::size_t to : {std::size_t{7}, std::size_t{9}}) {
    for (std::size_t c = 0; c < 3; ++c) palette[3 * to + c] = palette[3 * 2 + c];
  }
  Bytes pixels(256, 1);
  pixels[10] = 9;
  Bytes expected(256, 1);
  expected[10] = 2;
  SheetRun r(palette);
  const RunResult run = r.run(make_pcx(16, 16, pixels, sheet_colours_of(palette)), {"--by-colour"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "warning: font.pcx: #C3C3C3 is the colour of indices 2, 7 and 9 in act1.dat; its "
            "pixels take index 2\n");
  EXPECT_EQ(decode_dc6_sheet_for_test(r.font(), 1, 1), expected);
}

TEST(ByColour, WhatCannotBeReadByItsColoursIsRefused) {
  // Index 3's colour is in no entry of act1.dat; its first pixel in reading order is at
  // (1, 2) (pixel 33), after index 1's at (1, 1).
  Bytes off_palette = default_sheet_colours();
  off_palette[9] = 0x12;
  off_palette[10] = 0x34;
  off_palette[11] = 0x57;
  const Bytes pixels = sample_like_pixels();
  const struct {
    const char* name;
    Bytes sheet;
    Bytes palette_file;
    std::string out;
    std::string err;
  } cases[] = {
      {"a colour of no entry", make_pcx(16, 16, pixels, off_palette), kAct1,
       "font.pcx is not a good .pcx Font (colours: #123457 at 1, 2 is not a colour of "
       "act1.dat)\n",
       ""},
      {"a colour of no entry, 4 bits", small_form_sheet(PcxLayout{4, 1, true}, pixels, off_palette),
       kAct1,
       "font.pcx is not a good .pcx Font (colours: #123457 at 1, 2 is not a colour of "
       "act1.dat)\n",
       ""},
      {"no palette of its own", make_pcx(16, 16, pixels), kAct1,
       "font.pcx is not a good .pcx Font (--by-colour, and it has no palette of its own)\n", ""},
      {"no palette file", make_pcx(16, 16, pixels, default_sheet_colours()), Bytes(), "",
       "can't open palette file \"BIN/act1.dat\"\n"},
      {"a short palette file", make_pcx(16, 16, pixels, default_sheet_colours()), Bytes(767, 40),
       "", "can't read palette file \"BIN/act1.dat\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SheetRun r(c.palette_file);
    const RunResult run = r.run(c.sheet, {"--by-colour"});
    std::string err = c.err;
    const std::size_t bin = err.find("BIN/");
    if (bin != std::string::npos) err.replace(bin, 4, r.dir.file("bin/"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(r.files(), kNothingWritten);
  }
}

TEST(PaletteOption, ReplacesAct1DatInBothDirectionsAndIsNamedAsGiven) {
  // A palette file of the test's own in a directory of its own; act1.dat is beside the program.
  Bytes mine = kAct1;
  std::swap_ranges(mine.begin() + 3, mine.begin() + 6, mine.begin() + 12);  // 1 and 4 swapped
  SheetRun r;
  make_directory(r.dir.file("palettes"));
  write_file(r.dir.file("palettes/mine.dat"), mine);
  const std::string palette = "palettes/mine.dat";

  // Font to sheet: the sheet takes its colours.
  GlyphSheetPtr drawn = make_bitmap(16, 16, sample_like_pixels());
  write_file(r.dir.file("font.dc6"), font_bytes_of(drawn.get(), 1, 1));
  RunResult run = run_program(r.dir.path, {r.program, "--palette", palette, "font.dc6"}, r.program);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, font_run_messages(1, 1));
  const DecodedPcx sheet = decode_pcx(read_file(r.dir.file("font.pcx")));
  EXPECT_EQ(sheet.palette, sheet_colours_of(mine));
  EXPECT_EQ(sheet.pixels, sample_like_pixels());
  const Bytes sheet_file = read_file(r.dir.file("font.pcx"));

  // Sheet to font: that sheet is faithful to mine.dat, renumbered against act1.dat, and read by
  // its colours through either.
  run = r.run(sheet_file, {"--palette=" + palette});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  run = r.run(sheet_file);
  EXPECT_EQ(run.err, expected_palette_warning("font.pcx", sheet_file));
  run = r.run(sheet_file, {"--by-colour", "--palette", palette});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(decode_dc6_sheet_for_test(r.font(), 1, 1), sample_like_pixels());
  run = r.run(sheet_file, {"--by-colour"});
  EXPECT_EQ(decode_dc6_sheet_for_test(r.font(), 1, 1), indices_swapped(sample_like_pixels(), 1, 4));

  // The messages name it as given.
  run = r.run(make_pcx(16, 16, sample_like_pixels(), default_sheet_colours()),
              {"--palette", palette});
  EXPECT_EQ(run.err,
            "warning: font.pcx: 2 of the 4 indices it uses have other colours than in "
            "palettes/mine.dat (1: #FFFFFF here, #696969 in palettes/mine.dat; 4: #696969 here, "
            "#FFFFFF in palettes/mine.dat)" +
                kTail);
  Bytes channels;
  for (int i = 0; i < 256; ++i) channels.insert(channels.end(), {0x10, 0x20, 0x30});
  run = r.run(make_pcx_colours(16, 16, channels, 3, true), {"--palette", palette});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "font.pcx is not a good .pcx Font (24-bit colours: #102030 at 0, 0 is not a colour of "
            "palettes/mine.dat)\n");
}

TEST(PaletteOption, APaletteFileThatCannotBeReadIsSaidAsGiven) {
  SheetRun r;
  write_file(r.dir.file("short.dat"), Bytes(700, 1));
  make_directory(r.dir.file("folder.dat"));
  GlyphSheetPtr drawn = make_bitmap(16, 16, sample_like_pixels());
  write_file(r.dir.file("glyphs.dc6"), font_bytes_of(drawn.get(), 1, 1));
  const Bytes renumbered = make_pcx(16, 16, sample_like_pixels(), colours_swapped(1, 4));
  const struct {
    const char* palette;
    const char* err;
  } cases[] = {
      {"missing.dat", "can't open palette file \"missing.dat\"\n"},
      {"folder.dat", "can't open palette file \"folder.dat\"\n"},
      {"short.dat", "can't read palette file \"short.dat\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.palette);
    // Font to sheet and a sheet read by its colours need it: status 1, nothing written.
    RunResult run =
        run_program(r.dir.path, {r.program, "--palette", c.palette, "glyphs.dc6"}, r.program);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_FALSE(file_exists(r.dir.file("glyphs.pcx")));
    run = r.run(renumbered, {"--by-colour", "--palette", c.palette});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_FALSE(file_exists(r.dir.file("font.dc6")));
    // A sheet read by its indices goes on without it, as without act1.dat.
    run = r.run(renumbered, {"--palette", c.palette});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(decode_dc6_sheet_for_test(r.font(), 1, 1), sample_like_pixels());
  }
}

}  // namespace

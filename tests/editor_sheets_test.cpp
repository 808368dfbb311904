// Glyph sheets saved by real image tools (tests/editor_sheets/, made by make-editor-sheets.sh
// there): every form of palette indices they write becomes a font that keeps the file's
// indices, pixel for pixel; colour pictures and cut files are refused in words.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pcx/pcx_format.h"
#include "tests/test_support.h"

namespace {

const std::string kSheets = DEDEVUZ_SOURCE_DIR "/tests/editor_sheets/";
// Every sheet is a 128 x 32 strip: 16 x 16 cells of 8 x 2 pixels.
const std::string kGoodSheet = sheet_run_messages(8, 2);

// Whether the tool wrote the indices it was given (Pillow's mode P sheet of the same number of
// colours) or numbered the colours anew.
enum class Indices { kept, renumbered };

struct EditorSheet {
  const char* file;
  int colours;  // the source: pillow-p-<colours>.pcx
  int bits;
  int planes;
  bool run_length;
  Indices indices;
};

const EditorSheet kSheetsOfIndices[] = {
    {"gimp-indexed-2.pcx", 2, 1, 1, true, Indices::kept},
    {"gimp-indexed-16.pcx", 16, 4, 1, true, Indices::kept},
    {"gimp-indexed-256.pcx", 256, 8, 1, true, Indices::kept},
    {"gimp-rgb-and-back-16.pcx", 16, 4, 1, true, Indices::renumbered},
    {"gimp-rgb-and-back-256.pcx", 256, 8, 1, true, Indices::renumbered},
    {"imagemagick-uncompressed-256.pcx", 256, 8, 1, false, Indices::kept},
    {"imagemagick-white-black.pcx", 2, 1, 1, true, Indices::kept},
    {"imagemagick-black-white.pcx", 2, 1, 1, true, Indices::renumbered},
    {"imagemagick-uncompressed-white-black.pcx", 2, 1, 1, false, Indices::kept},
    {"imagemagick-colors-256.pcx", 256, 8, 1, true, Indices::renumbered},
    {"imagemagick-drawn-palette-256.pcx", 256, 8, 1, true, Indices::renumbered},
    {"graphicsmagick-uncompressed-256.pcx", 256, 8, 1, false, Indices::kept},
    {"graphicsmagick-black-white.pcx", 2, 1, 1, false, Indices::kept},
    {"graphicsmagick-white-black.pcx", 2, 1, 1, false, Indices::renumbered},
    {"graphicsmagick-drawn-palette-256.pcx", 256, 8, 1, true, Indices::renumbered},
    {"netpbm-palette-4.pcx", 4, 1, 2, true, Indices::kept},
    {"netpbm-palette-8.pcx", 8, 1, 3, true, Indices::kept},
    {"netpbm-palette-16.pcx", 16, 1, 4, true, Indices::kept},
    {"netpbm-palette-256.pcx", 256, 8, 1, true, Indices::kept},
    {"netpbm-packed-4.pcx", 4, 2, 1, true, Indices::kept},
    {"netpbm-packed-16.pcx", 16, 4, 1, true, Indices::kept},
    {"netpbm-own-palette-8.pcx", 8, 1, 3, true, Indices::renumbered},
    {"pillow-mode-1.pcx", 2, 1, 1, true, Indices::kept},
    {"pillow-p-2.pcx", 2, 8, 1, true, Indices::kept},
    {"pillow-p-4.pcx", 4, 8, 1, true, Indices::kept},
    {"pillow-p-8.pcx", 8, 8, 1, true, Indices::kept},
    {"pillow-p-16.pcx", 16, 8, 1, true, Indices::kept},
    {"pillow-p-256.pcx", 256, 8, 1, true, Indices::kept},
    {"pillow-rgb-and-back-256.pcx", 256, 8, 1, true, Indices::renumbered},
};

// Runs the program on a copy of the file and answers the run and the files left beside it.
struct SheetRun {
  RunResult run;
  std::vector<std::string> files;
  Bytes font;
};
SheetRun convert_copy(const Bytes& sheet, const std::string& program = kProgram,
                      const char* option = nullptr) {
  ScratchDir dir;
  write_file(dir.file("sheet.pcx"), sheet);
  SheetRun r;
  std::vector<std::string> args = {program, "sheet.pcx"};
  if (option != nullptr) args.push_back(option);
  r.run = run_program(dir.path, args, program);
  r.files = list_dir(dir.path);
  r.font = read_file(dir.file("sheet.dc6"));
  return r;
}

TEST(EditorSheets, EveryFormOfIndicesBecomesAFontOfTheFilesIndices) {
  for (const EditorSheet& s : kSheetsOfIndices) {
    SCOPED_TRACE(s.file);
    const Bytes file = read_file(kSheets + s.file);
    const DecodedPcx sheet = decode_pcx(file);
    ASSERT_TRUE(sheet.ok);
    // The form the tool wrote, so that each file keeps standing for its form.
    EXPECT_EQ(sheet.bits, s.bits);
    EXPECT_EQ(sheet.planes, s.planes);
    EXPECT_EQ(sheet.run_length, s.run_length);
    ASSERT_EQ(sheet.width, 128);
    ASSERT_EQ(sheet.height, 32);

    const SheetRun converted = convert_copy(file);
    EXPECT_EQ(converted.run.status, 0);
    EXPECT_EQ(converted.run.out, kGoodSheet);
    EXPECT_EQ(converted.run.err, expected_palette_warning("sheet.pcx", file));
    EXPECT_EQ(decode_dc6_sheet_for_test(converted.font, 8, 2), sheet.pixels);

    const DecodedPcx source =
        decode_pcx(read_file(kSheets + "pillow-p-" + std::to_string(s.colours) + ".pcx"));
    ASSERT_TRUE(source.ok);
    if (s.indices == Indices::kept) {
      EXPECT_EQ(sheet.pixels, source.pixels);
    } else {
      EXPECT_NE(sheet.pixels, source.pixels);
    }
  }
}

// What the run makes of a sheet that this program wrote (dedevuz-act1-<colours>.pcx, coloured
// from data/act1.dat) once a tool has saved it.
enum class Answer {
  same_font,   // the font of the source, said nothing about
  drawn,       // the same with pixel (3, 3) drawn in white, index 1 of act1.dat
  renumbered,  // the file's own indices, with the warning
  refused,     // a colour act1.dat lacks
};

struct Act1Sheet {
  const char* file;
  int colours;  // the source: dedevuz-act1-<colours>.pcx
  int bits;
  int planes;
  Answer answer;
};

const Act1Sheet kAct1Sheets[] = {
    {"dedevuz-act1-4.pcx", 4, 8, 1, Answer::same_font},
    {"dedevuz-act1-256.pcx", 256, 8, 1, Answer::same_font},
    {"gimp-act1-indexed-4.pcx", 4, 8, 1, Answer::same_font},
    {"gimp-act1-rgb-4.pcx", 4, 8, 3, Answer::same_font},
    {"gimp-act1-rgb-256.pcx", 256, 8, 3, Answer::same_font},
    {"gimp-act1-rgb-and-back-4.pcx", 4, 4, 1, Answer::renumbered},
    {"gimp-act1-rgb-and-back-256.pcx", 256, 8, 1, Answer::renumbered},
    {"imagemagick-act1-truecolor-4.pcx", 4, 8, 3, Answer::same_font},
    {"imagemagick-act1-colors-4.pcx", 4, 8, 3, Answer::same_font},  // saved in RGB
    {"imagemagick-act1-drawn-4.pcx", 4, 8, 4, Answer::drawn},
    {"imagemagick-act1-drawn-off-palette-4.pcx", 4, 8, 4, Answer::refused},
    {"graphicsmagick-act1-drawn-4.pcx", 4, 8, 3, Answer::drawn},
    {"netpbm-act1-24bit-4.pcx", 4, 8, 3, Answer::same_font},
    {"netpbm-act1-24bit-256.pcx", 256, 8, 3, Answer::same_font},
    {"netpbm-act1-own-palette-4.pcx", 4, 1, 2, Answer::renumbered},
    {"pillow-act1-rgb-4.pcx", 4, 8, 3, Answer::same_font},
    // Saved by hand in mtPaint (see the folder's README).
    {"mtpaint-act1-rgb-4.pcx", 4, 8, 3, Answer::same_font},
    {"mtpaint-act1-rgb-and-back-4.pcx", 4, 8, 1, Answer::renumbered},
    {"mtpaint-act1-remove-unused-4.pcx", 4, 8, 1, Answer::renumbered},
    // Saved by hand in GrafX2, KolourPaint and ImageMagick's display (see the folder's README).
    {"grafx2-act1-saved-4.pcx", 4, 8, 1, Answer::same_font},
    {"grafx2-act1-drawn-4.pcx", 4, 8, 1, Answer::drawn},  // the white picked from the sheet
    {"kolourpaint-act1-256color-4.pcx", 4, 8, 1, Answer::renumbered},
    {"kolourpaint-act1-24bit-4.pcx", 4, 8, 3, Answer::same_font},
    {"imagemagick-display-act1-4.pcx", 4, 8, 1, Answer::same_font},
};

TEST(EditorSheets, SheetsOfThisProgramComeBackThroughRgbAndRenumberingIsWarnedAbout) {
  for (const Act1Sheet& s : kAct1Sheets) {
    SCOPED_TRACE(s.file);
    const Bytes file = read_file(kSheets + s.file);
    ASSERT_GT(file.size(), kPcxHeaderSize);
    EXPECT_EQ(file[kPcxBitsOffset], s.bits);
    EXPECT_EQ(file[kPcxPlanesOffset], s.planes);
    const DecodedPcx source =
        decode_pcx(read_file(kSheets + "dedevuz-act1-" + std::to_string(s.colours) + ".pcx"));
    ASSERT_TRUE(source.ok);
    ASSERT_EQ(source.palette, default_sheet_colours());

    const SheetRun converted = convert_copy(file);
    if (s.answer == Answer::refused) {
      EXPECT_EQ(converted.run.status, 1);
      EXPECT_EQ(converted.run.out,
                "sheet.pcx is not a good .pcx Font (32-bit colours: #102030 at 3, 3 is not a "
                "colour of act1.dat)\n");
      EXPECT_EQ(converted.run.err, "");
      EXPECT_EQ(converted.files,
                (std::vector<std::string>{"sheet.pcx", "stderr.txt", "stdout.txt"}));
      continue;
    }
    EXPECT_EQ(converted.run.status, 0);
    EXPECT_EQ(converted.run.out, kGoodSheet);
    const Bytes font_pixels = decode_dc6_sheet_for_test(converted.font, 8, 2);
    switch (s.answer) {
      case Answer::same_font:
        EXPECT_EQ(converted.run.err, "");
        EXPECT_EQ(font_pixels, source.pixels);
        break;
      case Answer::drawn: {
        EXPECT_EQ(converted.run.err, "");
        Bytes drawn = source.pixels;
        ASSERT_NE(drawn[3 * 128 + 3], 1);
        drawn[3 * 128 + 3] = 1;
        EXPECT_EQ(font_pixels, drawn);
        break;
      }
      case Answer::renumbered: {
        const DecodedPcx own = decode_pcx(file);
        EXPECT_NE(converted.run.err, "");
        EXPECT_EQ(converted.run.err, expected_palette_warning("sheet.pcx", file));
        EXPECT_EQ(font_pixels, own.pixels);  // the indices are kept all the same
        EXPECT_NE(font_pixels, source.pixels);
        break;
      }
      case Answer::refused:
        break;
    }
  }
  // GIMP's RGB and back, spelled out: the body, shadow and box (1, 3, 4) become 3, 2 and 1.
  EXPECT_EQ(convert_copy(read_file(kSheets + "gimp-act1-rgb-and-back-4.pcx")).run.err,
            "warning: sheet.pcx: 3 of the 4 indices it uses have other colours than in act1.dat "
            "(1: #696969 here, #FFFFFF in act1.dat; 2: #929292 here, #C3C3C3 in act1.dat; "
            "3: #FFFFFF here, #929292 in act1.dat); an editor may have renumbered the palette, "
            "and the glyphs may have changed; read it with --by-colour to take its colours\n");
  // KolourPaint's "256 Color" puts a 216-colour cube in place of the palette: the body, shadow
  // and box (1, 3, 4) become 215, 129 and 86, the greys the cube's nearest.
  const Bytes cube_sheet = read_file(kSheets + "kolourpaint-act1-256color-4.pcx");
  Bytes renumbered = decode_pcx(read_file(kSheets + "dedevuz-act1-4.pcx")).pixels;
  for (std::uint8_t& index : renumbered) {
    index = index == 1 ? 215 : index == 3 ? 129 : index == 4 ? 86 : index;
  }
  EXPECT_EQ(decode_pcx(cube_sheet).pixels, renumbered);
  EXPECT_EQ(convert_copy(cube_sheet).run.err,
            "warning: sheet.pcx: 3 of the 4 indices it uses have other colours than in act1.dat "
            "(86: #666666 here, #92CF00 in act1.dat; 129: #999999 here, #007945 in act1.dat; "
            "215: #FFFFFF here, #9E00DF in act1.dat); an editor may have renumbered the palette, "
            "and the glyphs may have changed; read it with --by-colour to take its colours\n");
}

TEST(EditorSheets, RenumberedSheetsReadByTheirColoursGiveTheFontThatWasDrawn) {
  // --by-colour: every sheet of indices is read as its colour pictures are, so a renumbered
  // palette changes nothing. KolourPaint's cube has other colours than act1.dat.
  for (const Act1Sheet& s : kAct1Sheets) {
    SCOPED_TRACE(s.file);
    const Bytes file = read_file(kSheets + s.file);
    const SheetRun converted = convert_copy(file, kProgram, "--by-colour");
    const char* refusal = nullptr;
    if (s.answer == Answer::refused) {
      refusal = "(32-bit colours: #102030 at 3, 3 is not a colour of act1.dat)";
    } else if (std::string(s.file) == "kolourpaint-act1-256color-4.pcx") {
      refusal = "(colours: #999999 at 5, 4 is not a colour of act1.dat)";
    }
    if (refusal != nullptr) {
      EXPECT_EQ(converted.run.status, 1);
      EXPECT_EQ(converted.run.out,
                std::string("sheet.pcx is not a good .pcx Font ") + refusal + "\n");
      EXPECT_EQ(converted.files,
                (std::vector<std::string>{"sheet.pcx", "stderr.txt", "stdout.txt"}));
      continue;
    }
    EXPECT_EQ(converted.run.status, 0);
    EXPECT_EQ(converted.run.out, kGoodSheet);
    EXPECT_EQ(converted.run.err, "");
    Bytes drawn =
        decode_pcx(read_file(kSheets + "dedevuz-act1-" + std::to_string(s.colours) + ".pcx"))
            .pixels;
    if (s.answer == Answer::drawn) drawn[3 * 128 + 3] = 1;
    EXPECT_EQ(decode_dc6_sheet_for_test(converted.font, 8, 2), drawn);
  }
}

TEST(EditorSheets, UncompressedSheetsKeepIndicesThatLookLikeRuns) {
  // Bytes of 0xC0 and more are pixels in a stored line, not run counts; the data ends right
  // where the palette's marker starts.
  for (const char* name :
       {"imagemagick-uncompressed-256.pcx", "graphicsmagick-uncompressed-256.pcx"}) {
    SCOPED_TRACE(name);
    const Bytes file = read_file(kSheets + name);
    const std::size_t data_end = kPcxHeaderSize + 128 * 32;  // one byte a pixel
    ASSERT_EQ(file.size(), data_end + kPcxPaletteBlockSize);
    ASSERT_EQ(file[data_end], kPcxPaletteMarker);
    int high = 0;
    for (std::size_t i = kPcxHeaderSize; i < data_end; ++i) high += file[i] >= kPcxRunFlag;
    EXPECT_GT(high, 100);
    const SheetRun converted = convert_copy(file);
    EXPECT_EQ(converted.run.out, kGoodSheet);
    EXPECT_EQ(decode_dc6_sheet_for_test(converted.font, 8, 2),
              Bytes(file.begin() + kPcxHeaderSize, file.begin() + static_cast<long>(data_end)));
  }
}

TEST(EditorSheets, ColourPicturesInColoursOfTheirOwnAreRefusedInWords) {
  // Drawn on sheets of the tools' own colours, not act1.dat's: the first pixel's colour is
  // none of act1.dat. Without the palette file no colour can be read back at all.
  const struct {
    const char* file;
    int planes;
    const char* out;
  } cases[] = {
      {"imagemagick-drawn-256.pcx", 4,
       "sheet.pcx is not a good .pcx Font (32-bit colours: #285AC8 at 0, 0 is not a colour of "
       "act1.dat)\n"},
      {"graphicsmagick-drawn-256.pcx", 3,
       "sheet.pcx is not a good .pcx Font (24-bit colours: #285AC8 at 0, 0 is not a colour of "
       "act1.dat)\n"},
  };
  ScratchDir no_palette;
  const std::string program_alone = install_program_copy(no_palette, Bytes());
  const std::string palette_path = no_palette.file("bin/act1.dat");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Bytes file = read_file(kSheets + c.file);
    ASSERT_EQ(file.size() > kPcxHeaderSize ? file[kPcxPlanesOffset] : 0, c.planes);
    const SheetRun converted = convert_copy(file);
    EXPECT_EQ(converted.run.status, 1);
    EXPECT_EQ(converted.run.out, c.out);
    EXPECT_EQ(converted.run.err, "");
    EXPECT_EQ(converted.files, (std::vector<std::string>{"sheet.pcx", "stderr.txt", "stdout.txt"}));
    const SheetRun alone = convert_copy(file, program_alone);
    EXPECT_EQ(alone.run.status, 1);
    EXPECT_EQ(alone.run.out, "sheet.pcx is not a good .pcx Font (" + std::to_string(8 * c.planes) +
                                 "-bit colours; the palette file \"" + palette_path +
                                 "\" cannot be read)\n");
    EXPECT_EQ(alone.run.err, "");
  }
}

TEST(EditorSheets, ASheetOneByteShortOfItsPaletteIsRefused) {
  // The last byte of the picture data taken out: the last line would end in the palette's
  // marker, and the picture would end in its colours. (Only 8-bit pictures of one plane carry
  // that palette; after any other form the bytes are picture data.)
  for (const char* name : {"imagemagick-uncompressed-256.pcx", "gimp-indexed-256.pcx"}) {
    SCOPED_TRACE(name);
    Bytes file = read_file(kSheets + name);
    ASSERT_EQ(file[file.size() - kPcxPaletteBlockSize], kPcxPaletteMarker);
    file.erase(file.end() - static_cast<long>(kPcxPaletteBlockSize) - 1);
    const SheetRun converted = convert_copy(file);
    EXPECT_EQ(converted.run.status, 1);
    EXPECT_EQ(converted.run.out,
              "can't open sheet.pcx (line 32 of 32 runs into the 256-colour palette at the end "
              "of the file)\n");
    EXPECT_EQ(converted.run.err, "");
    EXPECT_EQ(converted.files, (std::vector<std::string>{"sheet.pcx", "stderr.txt", "stdout.txt"}));
  }
}

// The pixels of a binary PPM (P6, maxval 255) as red-green-blue triples; empty if it is not one.
Bytes ppm_pixels(const std::string& ppm, int& width, int& height) {
  int maxval = 0;
  int consumed = 0;
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maxval, &consumed) != 3 ||
      maxval != 255 ||
      ppm.size() != static_cast<std::size_t>(consumed) + 1 + 3 * area(width, height)) {
    return Bytes();
  }
  return Bytes(ppm.begin() + consumed + 1, ppm.end());
}

TEST(EditorSheets, DataThroughThePlaceOfThe256ColourPaletteIsPictureData) {
  // ppmtopcx -palette= with 16 colours writes 1 bit in 4 planes, and nothing after the data;
  // in this sheet the byte 769 before the end happens to be 0x0C, which in an 8-bit picture
  // would mark the palette. Here it is picture data, as pcxtoppm reads it too.
  const std::string path = kSheets + "netpbm-palette-16-marker-place.pcx";
  const Bytes file = read_file(path);
  ASSERT_GT(file.size(), kPcxHeaderSize + kPcxPaletteBlockSize);
  ASSERT_EQ(file[file.size() - kPcxPaletteBlockSize], kPcxPaletteMarker);
  const DecodedPcx sheet = decode_pcx(file);
  ASSERT_TRUE(sheet.ok);
  EXPECT_EQ(sheet.bits, 1);
  EXPECT_EQ(sheet.planes, 4);
  ASSERT_EQ(sheet.width, 128);
  ASSERT_EQ(sheet.height, 32);

  const SheetRun converted = convert_copy(file);
  EXPECT_EQ(converted.run.status, 0);
  EXPECT_EQ(converted.run.out, kGoodSheet);
  // Its 16 colours are not those of act1.dat: the header palette is compared, and warned about.
  EXPECT_EQ(converted.run.err, expected_palette_warning("sheet.pcx", file));
  EXPECT_NE(converted.run.err, "");
  EXPECT_EQ(decode_dc6_sheet_for_test(converted.font, 8, 2), sheet.pixels);

  // pcxtoppm gives each pixel the colour of its index in the header's 16-colour palette.
  if (std::system("command -v pcxtoppm >/dev/null 2>&1") != 0) {
    std::printf("skipped the comparison with pcxtoppm: not installed (netpbm)\n");
    return;
  }
  std::string ppm;
  if (FILE* p = popen(("pcxtoppm '" + path + "' 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) ppm.append(buffer, n);
    pclose(p);
  }
  int width = 0;
  int height = 0;
  const Bytes rgb = ppm_pixels(ppm, width, height);
  ASSERT_FALSE(rgb.empty()) << "pcxtoppm wrote no picture";
  ASSERT_EQ(width, 128);
  ASSERT_EQ(height, 32);
  const std::size_t header_palette = 16;  // 16 red-green-blue triples in the header
  Bytes expected;
  for (const std::uint8_t index : sheet.pixels) {
    const auto colour = file.begin() + static_cast<long>(header_palette + 3u * index);
    expected.insert(expected.end(), colour, colour + 3);
  }
  EXPECT_TRUE(rgb == expected);
}

}  // namespace

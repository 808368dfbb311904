// PNG glyph sheets saved by real image tools (tests/editor_sheets/png/, its README's table):
// each comes back as the table says, the same font, its own indices with the renumbering
// said, drawn on, or refused in words; and the program's answer to each is the one worked out
// plainly from the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "png/png_format.h"
#include "tests/plain_png.h"
#include "tests/png_sheet_answer.h"
#include "tests/test_support.h"

namespace {

// Must stay above kSheets, which is built from it: constants of one file are initialised in the
// order they are written.
const std::string kFolder = DEDEVUZ_SOURCE_DIR "/tests/editor_sheets/";
// The PNG files under test; the PCX sources they are compared with lie one level up, in kFolder.
const std::string kSheets = kFolder + "png/";

// What the run makes of a file, as the README's verdict says, against its source: the sheet
// of the same name in the PCX folder above (dedevuz-act1-4, dedevuz-act1-256, whose colours
// are act1.dat's, or pillow-p-2, -16, -256, of colours of their own).
enum class Answer {
  same_font,     // the source's indices, nothing said ("indices kept", "colours exact")
  same_indices,  // the source's indices, its own colours said to differ from act1.dat's
  // Asked of indexed files only, since a picture of plain colours has no numbering of its own to
  // differ.
  renumbered,    // the file's own indices, not the source's, the renumbering said
  drawn,         // the source's with pixel (3, 3) of index 1, act1.dat's white; nothing said
  // Unlike renumbered, this asks nothing itself about a warning; the run's error text is still
  // compared with the worked-out answer.
  changed,       // the file's own indices, not the source's
  refused,       // a colour act1.dat lacks: no font
  padded,        // 128 x 64 (MyPaint): a font of 8 x 4 cells, the sheet in its top half
};

// One file of the folder: colour_type to interlaced give the form the tool wrote, checked against
// the decoded PNG, and source and answer give what must become of its pixels.
struct EditorPng {
  const char* file;
  const char* source;  // "act1-4" stands for dedevuz-act1-4, "p-16" for pillow-p-16
  int colour_type;
  // Bits of one sample, not of a whole pixel: a 16-bit RGB file has 16 here, though each of its
  // pixels takes 48.
  int bit_depth;
  // 0 for the other colour types, where it is not checked. The act1-4 source uses four indices up
  // to 4, so five entries are the fewest that can keep them (optipng-act1-4.png); the files of it
  // with only four entries are all renumbered.
  int entries;  // of an indexed file's PLTE
  bool interlaced;
  Answer answer;
};

// Each PNG in the folder needs a row here, and each row a file: the test of the folder's listing
// fails otherwise. A file saved again in another form needs its row changed too, even if its
// pixels are the same.
const EditorPng kEditorPngs[] = {
    {"advpng-act1-256.png", "act1-256", kPngIndexed, 8, 256, false, Answer::same_font},
    {"dedevuz-act1-256.png", "act1-256", kPngIndexed, 8, 256, false, Answer::same_font},
    {"dedevuz-act1-4.png", "act1-4", kPngIndexed, 8, 256, false, Answer::same_font},
    {"drawing-act1-saved-4.png", "act1-4", kPngRgbAlpha, 8, 0, false, Answer::same_font},
    {"gimp-act1-indexed-256.png", "act1-256", kPngIndexed, 8, 256, false, Answer::same_font},
    {"gimp-act1-indexed-4.png", "act1-4", kPngIndexed, 8, 256, false, Answer::same_font},
    {"gimp-act1-rgb-16bit-256.png", "act1-256", kPngRgb, 16, 0, false, Answer::same_font},
    {"gimp-act1-rgb-256.png", "act1-256", kPngRgb, 8, 0, false, Answer::same_font},
    {"gimp-act1-rgb-4.png", "act1-4", kPngRgb, 8, 0, false, Answer::same_font},
    {"gimp-act1-rgb-and-back-256.png", "act1-256", kPngIndexed, 8, 243, false, Answer::renumbered},
    {"gimp-act1-rgb-and-back-4.png", "act1-4", kPngIndexed, 2, 4, false, Answer::renumbered},
    {"gimp-indexed-16.png", "p-16", kPngIndexed, 4, 16, false, Answer::same_indices},
    {"gimp-indexed-2.png", "p-2", kPngIndexed, 1, 2, false, Answer::same_indices},
    {"gimp-indexed-256.png", "p-256", kPngIndexed, 8, 256, false, Answer::same_indices},
    {"gimp-rgb-and-back-16.png", "p-16", kPngIndexed, 4, 16, false, Answer::renumbered},
    {"gimp-rgb-and-back-256.png", "p-256", kPngIndexed, 8, 243, false, Answer::renumbered},
    {"grafx2-act1-drawn-4.png", "act1-4", kPngIndexed, 8, 256, false, Answer::drawn},
    {"grafx2-act1-saved-4.png", "act1-4", kPngIndexed, 8, 256, false, Answer::same_font},
    {"graphicsmagick-16.png", "p-16", kPngIndexed, 4, 16, false, Answer::same_indices},
    {"graphicsmagick-act1-256.png", "act1-256", kPngIndexed, 8, 256, false, Answer::same_font},
    {"graphicsmagick-act1-4.png", "act1-4", kPngIndexed, 8, 256, false, Answer::same_font},
    {"graphicsmagick-act1-truecolor-4.png", "act1-4", kPngRgb, 8, 0, false, Answer::same_font},
    {"imagemagick-16.png", "p-16", kPngIndexed, 8, 17, false, Answer::renumbered},
    {"imagemagick-2.png", "p-2", kPngIndexed, 2, 3, false, Answer::same_indices},
    {"imagemagick-256.png", "p-256", kPngIndexed, 8, 244, false, Answer::renumbered},
    {"imagemagick-act1-256.png", "act1-256", kPngIndexed, 8, 243, false, Answer::renumbered},
    {"imagemagick-act1-4.png", "act1-4", kPngGrey, 8, 0, false, Answer::same_font},
    {"imagemagick-act1-colors-256.png", "act1-256", kPngIndexed, 8, 243, false, Answer::renumbered},
    {"imagemagick-act1-colors-4.png", "act1-4", kPngGrey, 8, 0, false, Answer::same_font},
    {"imagemagick-act1-depth16-256.png", "act1-256", kPngIndexed, 8, 243, false,
     Answer::renumbered},
    {"imagemagick-act1-depth16-4.png", "act1-4", kPngGrey, 8, 0, false, Answer::same_font},
    {"imagemagick-act1-drawn-256.png", "act1-256", kPngIndexed, 8, 243, false, Answer::changed},
    {"imagemagick-act1-drawn-4.png", "act1-4", kPngGrey, 8, 0, false, Answer::drawn},
    {"imagemagick-act1-interlace-256.png", "act1-256", kPngIndexed, 8, 243, true,
     Answer::renumbered},
    {"imagemagick-act1-interlace-4.png", "act1-4", kPngGrey, 8, 0, true, Answer::same_font},
    {"imagemagick-act1-png24-256.png", "act1-256", kPngRgb, 8, 0, false, Answer::same_font},
    {"imagemagick-act1-png24-4.png", "act1-4", kPngRgb, 8, 0, false, Answer::same_font},
    {"imagemagick-act1-png32-256.png", "act1-256", kPngRgbAlpha, 8, 0, false, Answer::same_font},
    {"imagemagick-act1-png32-4.png", "act1-4", kPngRgbAlpha, 8, 0, false, Answer::same_font},
    {"imagemagick-act1-png48-256.png", "act1-256", kPngRgb, 16, 0, false, Answer::same_font},
    {"imagemagick-act1-png48-4.png", "act1-4", kPngRgb, 16, 0, false, Answer::same_font},
    {"imagemagick-act1-png64-256.png", "act1-256", kPngRgbAlpha, 16, 0, false, Answer::same_font},
    {"imagemagick-act1-png64-4.png", "act1-4", kPngRgbAlpha, 16, 0, false, Answer::same_font},
    {"imagemagick-act1-png8-256.png", "act1-256", kPngIndexed, 8, 243, false, Answer::renumbered},
    {"imagemagick-act1-png8-4.png", "act1-4", kPngIndexed, 8, 4, false, Answer::renumbered},
    {"imagemagick-act1-preserve-colormap-256.png", "act1-256", kPngRgb, 8, 0, false,
     Answer::same_font},
    {"imagemagick-act1-preserve-colormap-4.png", "act1-4", kPngRgb, 8, 0, false, Answer::same_font},
    {"imagemagick-act1-truecolor-256.png", "act1-256", kPngIndexed, 8, 243, false,
     Answer::renumbered},
    {"imagemagick-act1-truecolor-4.png", "act1-4", kPngGrey, 8, 0, false, Answer::same_font},
    {"imagemagick-act1-truecoloralpha-256.png", "act1-256", kPngIndexed, 8, 243, false,
     Answer::renumbered},
    {"imagemagick-act1-truecoloralpha-4.png", "act1-4", kPngGrey, 8, 0, false, Answer::same_font},
    {"kolourpaint-act1-24bit-4.png", "act1-4", kPngRgbAlpha, 8, 0, false, Answer::same_font},
    {"kolourpaint-act1-saved-4.png", "act1-4", kPngIndexed, 8, 256, false, Answer::changed},
    {"krita-act1-indexed-4.png", "act1-4", kPngRgbAlpha, 8, 0, false, Answer::same_font},
    {"krita-act1-indexed-no-alpha-4.png", "act1-4", kPngIndexed, 2, 4, false, Answer::renumbered},
    {"krita-act1-saved-4.png", "act1-4", kPngRgbAlpha, 8, 0, false, Answer::same_font},
    {"krita-export-16.png", "p-16", kPngRgbAlpha, 8, 0, false, Answer::refused},
    {"krita-export-act1-256.png", "act1-256", kPngRgbAlpha, 8, 0, false, Answer::same_font},
    {"krita-export-act1-4.png", "act1-4", kPngRgbAlpha, 8, 0, false, Answer::same_font},
    {"lazpaint-act1-24bits-4.png", "act1-4", kPngRgb, 8, 0, false, Answer::same_font},
    {"lazpaint-act1-256colors-256.png", "act1-256", kPngIndexed, 8, 243, false, Answer::renumbered},
    {"lazpaint-act1-256colors-4.png", "act1-4", kPngIndexed, 8, 4, false, Answer::renumbered},
    {"mtpaint-act1-drawn-4.png", "act1-4", kPngIndexed, 8, 256, false, Answer::drawn},
    {"mtpaint-act1-rgb-4.png", "act1-4", kPngRgb, 8, 0, false, Answer::same_font},
    {"mtpaint-act1-rgb-and-back-4.png", "act1-4", kPngIndexed, 8, 4, false, Answer::renumbered},
    {"mtpaint-act1-rgb-and-current-palette-4.png", "act1-4", kPngIndexed, 8, 256, false,
     Answer::changed},
    {"mtpaint-act1-rgb-and-current-palette-all-4.png", "act1-4", kPngIndexed, 8, 256, false,
     Answer::same_font},
    {"mtpaint-act1-saved-4.png", "act1-4", kPngIndexed, 8, 256, false, Answer::same_font},
    {"mypaint-act1-saved-4.png", "act1-4", kPngRgb, 8, 0, false, Answer::refused},
    {"mypaint-act1-transparent-4.png", "act1-4", kPngRgbAlpha, 8, 0, false, Answer::padded},
    {"netpbm-act1-interlace-4.png", "act1-4", kPngIndexed, 2, 4, true, Answer::renumbered},
    {"netpbm-act1-own-256.png", "act1-256", kPngIndexed, 8, 243, false, Answer::renumbered},
    {"netpbm-act1-own-4.png", "act1-4", kPngIndexed, 2, 4, false, Answer::renumbered},
    {"optipng-16.png", "p-16", kPngIndexed, 4, 16, false, Answer::same_indices},
    {"optipng-act1-256.png", "act1-256", kPngIndexed, 8, 256, false, Answer::same_font},
    {"optipng-act1-4.png", "act1-4", kPngIndexed, 4, 5, false, Answer::same_font},
    {"pillow-act1-l-4.png", "act1-4", kPngGrey, 8, 0, false, Answer::same_font},
    {"pillow-act1-optimize-256.png", "act1-256", kPngIndexed, 8, 256, false, Answer::same_font},
    {"pillow-act1-optimize-4.png", "act1-4", kPngIndexed, 8, 256, false, Answer::same_font},
    {"pillow-act1-rgb-256.png", "act1-256", kPngRgb, 8, 0, false, Answer::same_font},
    {"pillow-act1-rgb-4.png", "act1-4", kPngRgb, 8, 0, false, Answer::same_font},
    {"pillow-act1-rgb-and-back-256.png", "act1-256", kPngIndexed, 8, 256, false,
     Answer::renumbered},
    {"pillow-act1-rgba-256.png", "act1-256", kPngRgbAlpha, 8, 0, false, Answer::same_font},
    {"pillow-act1-rgba-4.png", "act1-4", kPngRgbAlpha, 8, 0, false, Answer::same_font},
    {"pillow-act1-saved-256.png", "act1-256", kPngIndexed, 8, 256, false, Answer::same_font},
    {"pillow-act1-saved-4.png", "act1-4", kPngIndexed, 8, 256, false, Answer::same_font},
    {"pillow-p-16.png", "p-16", kPngIndexed, 4, 16, false, Answer::same_indices},
    {"pillow-p-2.png", "p-2", kPngIndexed, 1, 2, false, Answer::same_indices},
    {"pillow-p-256.png", "p-256", kPngIndexed, 8, 256, false, Answer::same_indices},
    {"pillow-saved-16.png", "p-16", kPngIndexed, 4, 16, false, Answer::same_indices},
    {"pillow-saved-2.png", "p-2", kPngIndexed, 1, 2, false, Answer::same_indices},
    {"pngcrush-act1-256.png", "act1-256", kPngIndexed, 8, 256, false, Answer::same_font},
    {"pngcrush-act1-4.png", "act1-4", kPngIndexed, 8, 5, false, Answer::same_font},
    {"pngquant-act1-256.png", "act1-256", kPngIndexed, 8, 243, false, Answer::renumbered},
    {"vips-act1-256.png", "act1-256", kPngRgb, 8, 0, false, Answer::same_font},
    {"vips-act1-4.png", "act1-4", kPngRgb, 8, 0, false, Answer::same_font},
    {"zopflipng-act1-256.png", "act1-256", kPngIndexed, 8, 243, false, Answer::renumbered},
    {"zopflipng-act1-4.png", "act1-4", kPngGrey, 8, 0, false, Answer::same_font},
};

// The indices of a row's source sheet, one byte a pixel, row after row from the top. The short
// name is completed by its start: act1-256 is read from dedevuz-act1-256.pcx, p-16 from
// pillow-p-16.pcx.
Bytes source_pixels(const std::string& source) {
  const std::string name = source.rfind("act1", 0) == 0 ? "dedevuz-" + source : "pillow-" + source;
  const DecodedPcx sheet = decode_pcx(read_file(kFolder + name + ".pcx"));
  // An ASSERT cannot stand here, as it returns without a value; a source that does not decode is
  // reported and the caller goes on.
  EXPECT_TRUE(sheet.ok) << name;
  return sheet.pixels;
}

// Three accounts of each file are compared in turn: its form with the table, the program's run
// with the answer worked out by expected_png_sheet_answer, and that answer with the table's
// verdict. The last step looks only at the worked-out answer, because the run has already been
// matched to it.
TEST(EditorPngSheets, EachComesBackAsTheTableSays) {
  for (const EditorPng& s : kEditorPngs) {
    SCOPED_TRACE(s.file);
    const Bytes file = read_file(kSheets + s.file);
    // The form the tool wrote, so that each file keeps standing for its form.
    const DecodedPng png = decode_png(file);
    // Nothing below means anything for a file that does not decode. An ASSERT leaves the whole
    // test, so the rows after this one are then not tried.
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.colour_type, s.colour_type);
    EXPECT_EQ(png.bit_depth, s.bit_depth);
    EXPECT_EQ(png.interlaced, s.interlaced);
    // PLTE holds three bytes an entry, so 243 entries make 729 bytes. A file of another colour
    // type may carry a PLTE as a mere suggestion, so its size is not asked there.
    if (s.colour_type == kPngIndexed) {
      EXPECT_EQ(png.plte.size(), 3u * static_cast<unsigned>(s.entries));
    }
    EXPECT_EQ(png.width, 128);
    // Both MyPaint files are twice as tall as the other sheets, the refused one as well as the
    // padded one, so the height goes by the file's name and not by its answer.
    const bool mypaint = std::string(s.file).rfind("mypaint", 0) == 0;
    EXPECT_EQ(png.height, mypaint ? 64 : 32);

    // Made anew for each row, so that a font written for one file cannot pass for the next one's.
    ScratchDir dir;
    write_file(dir.file("sheet.png"), file);
    const RunResult run = run_program(dir.path, {kProgram, "sheet.png"});
    // Takes the name the program is given, because the messages quote it.
    const PngSheetAnswer expected = expected_png_sheet_answer("sheet.png", file);
    EXPECT_EQ(run.status, expected.font ? 0 : 1);
    EXPECT_EQ(run.out, expected.out);
    EXPECT_EQ(run.err, expected.err);
    // Read whatever the outcome: empty bytes stand for no font, which is what the refused branch
    // below asks for.
    const Bytes font = read_file(dir.file("sheet.dc6"));
    if (expected.font) {
      // Compared inside EXPECT_TRUE, so a mismatch does not print thousands of indices; the trace
      // above still names the file.
      EXPECT_TRUE(decode_dc6_sheet_for_test(font, expected.cell_width, expected.cell_height) ==
                  expected.indices);
    } else {
      EXPECT_TRUE(font.empty());
    }

    // And that answer is the table's.
    const Bytes source = source_pixels(s.source);
    // Whether the source has act1.dat's colours; the pillow-p sheets have their own.
    const bool act1 = std::string(s.source).rfind("act1", 0) == 0;
    switch (s.answer) {
      case Answer::same_font:
        EXPECT_TRUE(expected.font);
        EXPECT_TRUE(expected.indices == source);
        EXPECT_EQ(expected.err, "");
        break;
      case Answer::same_indices:
        // Only a source in colours of its own can keep its indices and still be warned about, so
        // an act1 row marked this way is a mistake in the table.
        EXPECT_FALSE(act1);
        EXPECT_TRUE(expected.indices == source);
        EXPECT_NE(expected.err, "");
        break;
      case Answer::renumbered:
        // The indices must differ from the source's and the warning must be there: a renumbering
        // that went by in silence would fail here.
        EXPECT_EQ(s.colour_type, kPngIndexed);
        EXPECT_TRUE(expected.font);
        EXPECT_FALSE(expected.indices == source);
        EXPECT_NE(expected.err, "");
        break;
      case Answer::drawn: {
        Bytes drawn = source;
        // If the source already had index 1 at this pixel, the drawn sheet would equal the source
        // and the case would prove nothing.
        ASSERT_NE(drawn[3 * 128 + 3], 1);
        // Pixel (3, 3) of a sheet 128 wide, at one byte a pixel: 3 * 128 + 3 = byte 387.
        drawn[3 * 128 + 3] = 1;
        EXPECT_TRUE(expected.indices == drawn);
        EXPECT_EQ(expected.err, "");
        break;
      }
      case Answer::changed:
        EXPECT_TRUE(expected.font);
        EXPECT_FALSE(expected.indices == source);
        break;
      // The words of the refusal are not looked at here; the last test spells them out for both
      // refused files of the table.
      case Answer::refused:
        EXPECT_FALSE(expected.font);
        break;
      case Answer::padded: {
        Bytes padded = source;
        // Rows run from the top, so bytes added at the end are rows added at the bottom: 128 x 32
        // = 4096 indices grow to 8192, the lower 32 rows all of index 0.
        padded.resize(2 * source.size(), 0);
        // The pad changes the cell and not only the picture: 64 / 16 makes cells 4 high, where the
        // 32 rows of the source make them 2 high.
        EXPECT_EQ(expected.out, sheet_run_messages(8, 4, ".png"));
        EXPECT_TRUE(expected.indices == padded);
        break;
      }
    }
  }
}

// Compared both ways: a PNG without a row fails, and so does a row whose file is gone. A set holds
// a name once, so a row written twice is not noticed.
TEST(EditorPngSheets, TheTableNamesEveryFileOfTheFolder) {
  std::set<std::string> listed;
  for (const EditorPng& s : kEditorPngs) listed.insert(s.file);
  std::set<std::string> found;
  for (const std::string& name : list_dir(kSheets)) {
    // The length is tested first because size() - 4 would wrap round for a shorter name, and
    // compare throws when its start lies past the end. Files such as the README are passed over.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) found.insert(name);
  }
  EXPECT_EQ(listed, found);
}

TEST(EditorPngSheets, RefusalsAndWarningsInWords) {
  // Spelled out once, beside the plain working-out: a sheet in colours of its own, MyPaint's
  // solid pad, and GIMP's palette rebuilt from the used colours.
  const struct {
    const char* file;
    // A warning does not make a run fail: the renumbered sheet still gives a font and ends with 0,
    // while a refusal ends with 1.
    int status;
    // Refusals go to standard output, where the good news goes too. The place they name is column,
    // then row: 0, 32 is the first pixel below the 32 rows of the glyphs, the start of MyPaint's
    // pad.
    const char* out;
    // Only warnings come here. Of the four indices GIMP's sheet uses, three are listed, each with
    // the file's colour first and act1.dat's second; the fourth has the same colour in both.
    const char* err;
  } cases[] = {
      {"krita-export-16.png", 1,
       "sheet.png is not a good .png Font (colours: #285AC8 at 0, 0 is not a colour of "
       "act1.dat)\n",
       ""},
      {"mypaint-act1-saved-4.png", 1,
       "sheet.png is not a good .png Font (colours: #A8A498 at 0, 32 is not a colour of "
       "act1.dat)\n",
       ""},
      {"gimp-act1-rgb-and-back-4.png", 0,
       "Good .png font, each character is 8 * 2 pixels\n"
       "making_dc6...\n",
       "warning: sheet.png: 3 of the 4 indices it uses have other colours than in act1.dat (1: "
       "#696969 here, #FFFFFF in act1.dat; 2: #929292 here, #C3C3C3 in act1.dat; 3: #FFFFFF "
       "here, #929292 in act1.dat); an editor may have renumbered the palette, and the glyphs "
       "may have changed; read it with --by-colour to take its colours\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ScratchDir dir;
    // Every file is copied under the one name sheet.png, the name the expected texts quote.
    write_file(dir.file("sheet.png"), read_file(kSheets + c.file));
    const RunResult run = run_program(dir.path, {kProgram, "sheet.png"});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace

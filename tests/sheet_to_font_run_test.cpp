// The program run on PCX pictures: messages, exit statuses and the font files it leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "tests/test_support.h"

namespace {

const char kUsage[] =
    "\n=== DEDEVUZ === dc6 font <-> pcx glyph sheet ===\n\n   syntaxe : dedevuz <filename>\n";
const std::vector<std::string> kOnlyMessageFiles = {"stderr.txt", "stdout.txt"};

std::string good_sheet_messages(int w, int h) {
  return "Good .pcx font, each character is " + std::to_string(w) + " * " + std::to_string(h) +
         " pixels\nmaking_dc6...\n";
}

TEST(SheetToFontRun, WrongArgumentCountGivesTheUsageText) {
  const std::vector<std::vector<std::string>> argument_lists = {{kProgram},
                                                                {kProgram, "a.pcx", "b.pcx"}};
  for (const auto& args : argument_lists) {
    ScratchDir dir;
    const RunResult run = run_program(dir.path, args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kUsage);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(list_dir(dir.path), kOnlyMessageFiles);
  }
}

TEST(SheetToFontRun, NeedsNoDisplay) {
  // With DISPLAY naming no server, or an empty one, the run is the same as with none.
  for (const char* display : {":99", "", "nohost:0"}) {
    SCOPED_TRACE(display);
    ScratchDir dir;
    write_file(dir.file("font.pcx"), make_pcx(16, 16, Bytes(256, 1)));
    const RunResult run = run_program(dir.path, {kProgram, "font.pcx"}, kProgram, [display] {
      RunOptions o;
      o.display = display;
      return o;
    }());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, good_sheet_messages(1, 1));
    EXPECT_EQ(run.err, "");
  }
}

TEST(SheetToFontRun, WritesTheFontBesideTheSheet) {
  // A 16 x 32 sheet (cells of 1 x 2): glyph 0 has index 5 in its bottom pixel, glyph 255
  // index 0xEE in its top pixel; the test states the whole file it expects.
  Bytes pixels(16 * 32, 0);
  pixels[1 * 16 + 0] = 5;
  pixels[30 * 16 + 15] = 0xEE;
  ScratchDir dir;
  mkdir(dir.file("sub").c_str(), 0755);
  write_file(dir.file("sub/Tiny.PCX"), make_pcx(16, 32, pixels, Bytes(768, 1)));

  const RunResult run = run_program(dir.path, {kProgram, "sub/Tiny.PCX"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, good_sheet_messages(1, 2));
  EXPECT_EQ(run.err, "");
  std::vector<TestFrame> frames(256, TestFrame{1, 2, {0x80, 0x80}});
  frames[0].stream = {0x01, 5, 0x80, 0x80};
  frames[255].stream = {0x80, 0x01, 0xEE, 0x80};
  EXPECT_EQ(read_file(dir.file("sub/Tiny.dc6")), assemble_dc6(frames));
  EXPECT_EQ(list_dir(dir.file("sub")), (std::vector<std::string>{"Tiny.PCX", "Tiny.dc6"}));
}

TEST(SheetToFontRun, KeepsEveryPixelOfALargerSheet) {
  const Bytes pixels = random_pixels(128 * 256, 7);
  ScratchDir dir;
  write_file(dir.file("font.pcx"), make_pcx(128, 256, pixels));
  const RunResult run = run_program(dir.path, {kProgram, "font.pcx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, good_sheet_messages(8, 16));
  EXPECT_EQ(decode_dc6_sheet_for_test(read_file(dir.file("font.dc6")), 8, 16), pixels);
}

TEST(SheetToFontRun, EveryFormOfIndicesGivesTheFontOfItsIndices) {
  // A 32 x 48 sheet (cells of 2 x 3) in each form, stored and run-length coded: the font holds
  // the indices. Stored 8-bit lines hold bytes of 0xC0 and more, which are not run counts there.
  const struct {
    int bits;
    int planes;
  } layouts[] = {{8, 1}, {1, 1}, {2, 1}, {4, 1}, {1, 2}, {1, 3}, {1, 4}};
  for (const auto& l : layouts) {
    for (const bool run_length : {true, false}) {
      SCOPED_TRACE(testing::Message() << l.bits << " bits, " << l.planes << " planes, "
                                      << (run_length ? "run-length" : "stored"));
      Bytes pixels = random_pixels(32 * 48, static_cast<std::uint32_t>(l.bits + 5 * l.planes));
      for (std::uint8_t& p : pixels)
        p = static_cast<std::uint8_t>(p & ((1u << (l.bits * l.planes)) - 1));
      ScratchDir dir;
      write_file(
          dir.file("font.pcx"),
          make_pcx_form(32, 48, pixels, PcxLayout{l.bits, l.planes, run_length}, Bytes(768, 5)));
      const RunResult run = run_program(dir.path, {kProgram, "font.pcx"});
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, good_sheet_messages(2, 3));
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(decode_dc6_sheet_for_test(read_file(dir.file("font.dc6")), 2, 3), pixels);
    }
  }
}

TEST(SheetToFontRun, NamesTheOutputFromTheInput) {
  const struct {
    const char* input;
    const char* output;
  } cases[] = {
      {"x.bmp", "x.dc6"},           {"sheet", "s.dc6"}, {"ab", "ab.dc6"},
      {"font#2.pcx", "font#2.dc6"},  // '#' is an ordinary character of a file name
      {"UPPER.PCX", "UPPER.dc6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    ScratchDir dir;
    write_file(dir.file(c.input), make_pcx(16, 16, Bytes(256, 3)));
    const RunResult run = run_program(dir.path, {kProgram, c.input});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, good_sheet_messages(1, 1));
    EXPECT_TRUE(file_exists(dir.file(c.output)));
    EXPECT_EQ(list_dir(dir.path).size(), 4u);
  }
}

TEST(SheetToFontRun, NamesLongerThan255CharactersWork) {
  ScratchDir dir;
  std::string name;
  for (int i = 0; i < 3; ++i) {
    name += std::string(120, static_cast<char>('a' + i)) + "/";
    mkdir(dir.file(name).c_str(), 0755);
  }
  // The last part at the system's limit of 255 bytes for one file name.
  const std::string file = std::string(251, 'f');
  write_file(dir.file(name + file + ".pcx"), make_pcx(16, 16, Bytes(256, 4)));
  const RunResult run = run_program(dir.path, {kProgram, name + file + ".pcx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, good_sheet_messages(1, 1));
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(file_exists(dir.file(name + file + ".dc6")));

  const RunResult missing = run_program(dir.path, {kProgram, name + "none.pcx"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "can't open " + name + "none.pcx\n");
}

TEST(SheetToFontRun, OverwritesAnOldFontWithAnOrdinaryNewFile) {
  ScratchDir dir;
  write_file(dir.file("font.pcx"), make_pcx(16, 16, Bytes(256, 0)));
  write_file(dir.file("font.dc6"), Bytes(5000, 0x55));
  chmod(dir.file("font.dc6").c_str(), 0600);
  const mode_t old_mask = umask(022);
  const RunResult run = run_program(dir.path, {kProgram, "font.pcx"});
  umask(old_mask);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file(dir.file("font.dc6")).size(), 1048u + 256 * (32 + 1 + 3));
  struct stat info;
  ASSERT_EQ(stat(dir.file("font.dc6").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(SheetToFontRun, RefusesPicturesThatAreNotSheets) {
  Bytes truecolour = make_pcx(16, 16, Bytes(256, 0));
  truecolour[65] = 3;
  truecolour.insert(truecolour.begin() + 128, 16 * 16 * 3, 0);
  Bytes with_alpha = truecolour;  // red, green, blue and alpha planes, stored
  with_alpha[2] = 0;
  with_alpha[65] = 4;
  with_alpha.resize(128 + 16 * 16 * 4);
  const struct {
    const char* name;
    Bytes file;
    std::string out;
  } cases[] = {
      {"Wide.PCX", make_pcx(136, 256, Bytes(136 * 256, 1)), "Wide.PCX is not a good .pcx Font\n"},
      {"tall.pcx", make_pcx(16, 24, Bytes(16 * 24, 1)), "tall.pcx is not a good .pcx Font\n"},
      {"rgb.pcx", truecolour,
       "rgb.pcx is not a good .pcx Font (24-bit colours; save it with 256 indexed colours)\n"},
      {"rgba.pcx", with_alpha,
       "rgba.pcx is not a good .pcx Font (32-bit colours; save it with 256 indexed colours)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_file(dir.file(c.name), c.file);
    const RunResult run = run_program(dir.path, {kProgram, c.name});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(list_dir(dir.path).size(), 3u);  // no font written
  }
}

TEST(SheetToFontRun, UnreadablePicturesEndWithStatus1) {
  Bytes cut = make_pcx(16, 16, random_pixels(256, 3));
  cut.resize(cut.size() - 20);
  // Line 0 ends in a run of 16 that passes its end by one byte.
  Bytes crossing = make_pcx(16, 16, Bytes(256, 7));
  crossing[128] = 0xD1;
  // Stored lines one byte short of the palette: the last would take its marker as a pixel.
  Bytes into_palette =
      make_pcx_form(16, 16, random_pixels(256, 4), PcxLayout{8, 1, false}, Bytes(768, 2));
  into_palette.erase(into_palette.begin() + 128);
  Bytes two_bit_planes = make_pcx_form(16, 16, Bytes(256, 1), PcxLayout{2, 2, true});
  Bytes short_lines = make_pcx_form(16, 16, Bytes(256, 1), PcxLayout{4, 1, true, 8});
  put_le16(short_lines, 66, 7);  // 4 bits x 16 pixels need 8 bytes a line
  const struct {
    const char* name;
    const char* make;
    Bytes file;
  } cases[] = {
      {"missing.pcx", "", {}},
      {"folder.pcx", "dir", {}},
      {"cut.pcx", "file", cut},
      {"text.pcx", "file", Bytes(300, 'a')},
      {"crossing.pcx", "file", crossing},
      {"into_palette.pcx", "file", into_palette},
      {"two_bit_planes.pcx", "file", two_bit_planes},
      {"short_lines.pcx", "file", short_lines},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    if (std::string(c.make) == "dir") mkdir(dir.file(c.name).c_str(), 0755);
    if (std::string(c.make) == "file") write_file(dir.file(c.name), c.file);
    const RunResult run = run_program(dir.path, {kProgram, c.name});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, std::string("can't open ") + c.name + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(file_exists(dir.file(std::string(c.name, 0, std::strlen(c.name) - 4) + ".dc6")));
  }
}

TEST(SheetToFontRun, AFontThatCannotBeWrittenIsReported) {
  // The output name is taken by a directory: nothing replaces it, nothing is left behind.
  ScratchDir dir;
  write_file(dir.file("font.pcx"), make_pcx(16, 16, Bytes(256, 2)));
  mkdir(dir.file("font.dc6").c_str(), 0755);
  const RunResult run = run_program(dir.path, {kProgram, "font.pcx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, good_sheet_messages(1, 1));
  EXPECT_EQ(run.err, "can't write font.dc6\n");
  EXPECT_EQ(list_dir(dir.path),
            (std::vector<std::string>{"font.dc6", "font.pcx", "stderr.txt", "stdout.txt"}));
  EXPECT_TRUE(list_dir(dir.file("font.dc6")).empty());
}

}  // namespace

// The program run on every file of the DC6 and PCX tables (hostile ones, small files that
// claim huge pictures, among them), on inputs that are not regular files, on files larger than
// its memory: the exact answer, nothing left behind but the output, and no more memory than
// the picture the answer makes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/dc6_file_cases.h"
#include "tests/pcx_file_cases.h"
#include "tests/test_support.h"

namespace {

enum class Make { nothing, file, directory, fifo };

struct RunCase {
  std::string name;  // of the input
  Make make;
  Bytes file;
  std::string out;
  std::string err;
  std::string output;   // the file the run writes beside the input; empty for none
  long picture_kb = 0;  // what the picture the answer makes may take
  // Checks the output, when there is one, against the input.
  std::function<void(const Bytes& input, const Bytes& output)> check_output = nullptr;
};

constexpr long kSlackKb = 8 * 1024;

void make_input(const ScratchDir& dir, const RunCase& c) {
  switch (c.make) {
    case Make::nothing:
      break;
    case Make::file:
      write_file(dir.file(c.name), c.file);
      break;
    case Make::directory:
      mkdir(dir.file(c.name).c_str(), 0755);
      break;
    case Make::fifo:
      mkfifo(dir.file(c.name).c_str(), 0644);
      break;
  }
}

// Runs each case in a fresh directory, once as a user runs it (leak checking on) and once
// measured: exact messages, status 0 exactly when an output is written (1 otherwise), nothing
// beside the input but its output, and a peak
// of at most that of converting `baseline` plus kSlackKb (8 MiB) and what the case's picture
// may take. The baseline is a well-formed file of about the same size whose picture is
// 16 x 16 pixels: all that most of these files hold. The pictures that hostile ones claim would
// need 16 MiB to 4 GiB, so an answer that allocated by the claim would show here.
void expect_answered_within_baseline(const char* baseline_name, const Bytes& baseline,
                                     const std::vector<RunCase>& cases) {
  RunOptions measured;
  measured.measure_peak = true;
  ScratchDir base_dir;
  write_file(base_dir.file(baseline_name), baseline);
  const RunResult base = run_program(base_dir.path, {kProgram, baseline_name}, kProgram, measured);
  ASSERT_GT(base.peak_kb, 0) << "the program's peak memory could not be read";
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> expected = {"stderr.txt", "stdout.txt"};
    if (c.make != Make::nothing) expected.push_back(c.name);
    if (!c.output.empty()) expected.push_back(c.output);
    std::sort(expected.begin(), expected.end());
    for (const bool measure : {false, true}) {
      SCOPED_TRACE(measure ? "measured" : "as a user runs it");
      ScratchDir dir;
      make_input(dir, c);
      const RunResult run =
          run_program(dir.path, {kProgram, c.name}, kProgram, measure ? measured : RunOptions());
      EXPECT_EQ(run.status, c.output.empty() ? 1 : 0);
      EXPECT_EQ(run.out, c.out);
      EXPECT_EQ(run.err, c.err);
      EXPECT_EQ(list_dir(dir.path), expected);
      if (measure) {
        EXPECT_LE(run.peak_kb, base.peak_kb + kSlackKb + c.picture_kb)
            << "baseline " << base.peak_kb << " KiB";
      } else if (!c.output.empty() && c.check_output) {
        c.check_output(c.file, read_file(dir.file(c.output)));
      }
    }
  }
}

// A drawn font's sheet holds the plain decoding of the font.
void expect_sheet_of_font(const Bytes& font, const Bytes& sheet, int cell_width, int cell_height) {
  const DecodedPcx decoded = decode_pcx(sheet);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.width, 16 * cell_width);
  EXPECT_EQ(decoded.height, 16 * cell_height);
  EXPECT_TRUE(decoded.pixels == decode_dc6_sheet_for_test(font, cell_width, cell_height));
}

// A font of cells of the given size whose 256 glyphs share one empty frame: 1083 bytes.
Bytes tiny_font(std::int32_t cell_width, std::int32_t cell_height) {
  return assemble_dc6({TestFrame{cell_width, cell_height, {}}}, std::vector<int>(256, 0));
}

Bytes tiny_sheet() { return make_pcx(16, 16, random_pixels(256, 9)); }

TEST(HostileFontRuns, EachFileOfTheTableIsAnsweredWithinTheMemoryOfATinyFont) {
  std::vector<RunCase> cases;
  for (const Dc6FileCase& c : dc6_file_cases()) {
    const std::string name = std::string(c.name) + ".dc6";
    RunCase run = {name, Make::file, c.file, "", "", ""};
    switch (c.answer) {
      case Dc6Answer::refused:
        run.out = name + " is not a good .dc6 Font\n";
        break;
      case Dc6Answer::too_large:
        run.out = "making_pcx...ERROR\n";
        break;
      case Dc6Answer::drawn:
        run.out = font_run_messages(c.cell_width, c.cell_height);
        run.output = std::string(c.name) + ".pcx";
        run.picture_kb = 256L * c.cell_width * c.cell_height / 1024;
        run.check_output = [w = c.cell_width, h = c.cell_height](const Bytes& font,
                                                                 const Bytes& sheet) {
          expect_sheet_of_font(font, sheet, w, h);
        };
        break;
    }
    cases.push_back(run);
  }
  expect_answered_within_baseline("tiny.dc6", tiny_font(1, 1), cases);
}

TEST(HostileSheetRuns, EachFileOfTheTableIsAnsweredWithinTheMemoryOfATinySheet) {
  std::vector<RunCase> cases;
  for (const PcxFileCase& c : pcx_file_cases()) {
    if (c.large) continue;
    const std::string name = std::string(c.name) + ".pcx";
    RunCase run = {name, Make::file, c.file, "", "", ""};
    const std::string not_good = name + " is not a good .pcx Font";
    switch (c.kind) {
      case PcxKind::refused:
        run.out = "can't open " + name + "\n";
        break;
      case PcxKind::truecolour:
        run.out = not_good + " (24-bit colours; save it with 256 indexed colours)\n";
        break;
      case PcxKind::truecolour_alpha:
        run.out = not_good + " (32-bit colours; save it with 256 indexed colours)\n";
        break;
      case PcxKind::indexed:
        run.picture_kb = 2L * c.width * c.height / 1024;  // the picture and the font
        if (c.width % 16 != 0 || c.height % 16 != 0) {
          run.out = not_good + "\n";
          break;
        }
        run.out = sheet_run_messages(c.width / 16, c.height / 16);
        run.output = std::string(c.name) + ".dc6";
        // The font holds the picture's indices.
        run.check_output = [w = c.width / 16, h = c.height / 16](const Bytes& sheet,
                                                                 const Bytes& font) {
          const DecodedPcx decoded = decode_pcx(sheet);
          ASSERT_TRUE(decoded.ok);
          EXPECT_TRUE(decode_dc6_sheet_for_test(font, w, h) == decoded.pixels);
        };
        break;
    }
    cases.push_back(run);
  }
  expect_answered_within_baseline("tiny.pcx", tiny_sheet(), cases);
}

TEST(HostileRuns, InputsThatAreNotRegularFilesAreNotRead) {
  // A FIFO is not opened to wait for a writer.
  const auto font_cases = [](const std::string& name, Make make) {
    return RunCase{name, make, {}, "", "can't open dc6 file \"" + name + "\"\n", ""};
  };
  const auto sheet_cases = [](const std::string& name, Make make) {
    return RunCase{name, make, {}, "can't open " + name + "\n", "", ""};
  };
  expect_answered_within_baseline(
      "tiny.dc6", tiny_font(1, 1),
      {font_cases("missing.dc6", Make::nothing), font_cases("folder.dc6", Make::directory),
       font_cases("pipe.dc6", Make::fifo)});
  expect_answered_within_baseline(
      "tiny.pcx", tiny_sheet(),
      {sheet_cases("missing.pcx", Make::nothing), sheet_cases("folder.pcx", Make::directory),
       sheet_cases("pipe.pcx", Make::fifo)});
}

TEST(HostileRuns, AFileLargerThanTheMemoryIsAnsweredCleanly) {
  if (kUnderSanitizer) GTEST_SKIP() << "address-space limits do not work under the sanitizer";
  ScratchDir dir;
  // 1 GiB of holes: no disk is used, but the whole file does not fit in 256 MiB.
  const long size = 1L << 30;
  for (const char* name : {"big.dc6", "big.pcx"}) {
    const int fd = open(dir.file(name).c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
  }
  RunOptions limited;
  limited.address_limit = 256u << 20;
  const RunResult font = run_program(dir.path, {kProgram, "big.dc6"}, kProgram, limited);
  EXPECT_EQ(font.status, 1);
  EXPECT_EQ(font.out, "");
  EXPECT_EQ(font.err, "not enough mem (1073741824) for loading \"big.dc6\" in mem");
  const RunResult sheet = run_program(dir.path, {kProgram, "big.pcx"}, kProgram, limited);
  EXPECT_EQ(sheet.status, 1);
  EXPECT_EQ(sheet.out, "can't open big.pcx\n");
  EXPECT_EQ(sheet.err, "");
}

TEST(HostileFontRuns, TheMeasureSeesASheetSizedAllocation) {
  // Without this the bounds above could hold because nothing was measured: a 1083-byte font
  // of 320 x 320 cells is well formed and needs a 5120 x 5120 sheet, 25 MiB.
  RunOptions measured;
  measured.measure_peak = true;
  ScratchDir small_dir;
  write_file(small_dir.file("small.dc6"), tiny_font(1, 1));
  const RunResult small = run_program(small_dir.path, {kProgram, "small.dc6"}, kProgram, measured);
  ScratchDir big_dir;
  write_file(big_dir.file("big.dc6"), tiny_font(320, 320));
  const RunResult big = run_program(big_dir.path, {kProgram, "big.dc6"}, kProgram, measured);
  EXPECT_EQ(big.out, font_run_messages(320, 320));
  EXPECT_GT(big.peak_kb, small.peak_kb + 16 * 1024);
}

}  // namespace

// The program run on every file of the DC6, PCX and PNG tables (hostile ones, small files that
// claim huge pictures and zlib bombs among them), on inputs that are not regular files, on files
// larger than its memory: the exact answer, nothing left behind but the output, and no more memory
// than the picture the answer makes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dc6/dc6_format.h"
#include "pcx/pcx_format.h"
#include "png/png_decoder.h"
#include "png/png_format.h"
#include "tests/dc6_file_cases.h"
#include "tests/pcx_file_cases.h"
#include "tests/plain_png.h"
#include "tests/png_file_cases.h"
#include "tests/png_sheet_answer.h"
#include "tests/test_support.h"

namespace {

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
      make_entry(dir.file(c.name), c.make, c.file);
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

// The reason a sheet of this size is refused, and the end of its line.
std::string not_multiples_of_16(int width, int height) {
  return " (" + std::to_string(width) + " x " + std::to_string(height) +
         " pixels; both sides must be multiples of 16)\n";
}

// A drawn font's sheet holds the plain decoding of the font.
void expect_sheet_of_font(const Bytes& font, const Bytes& sheet, int cell_width, int cell_height) {
  const DecodedPcx decoded = decode_pcx(sheet);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.width, 16 * cell_width);
  EXPECT_EQ(decoded.height, 16 * cell_height);
  EXPECT_TRUE(decoded.pixels == decode_dc6_sheet_for_test(font, cell_width, cell_height));
}

TEST(HostileFontRuns, EachFileOfTheTableIsAnsweredWithinTheMemoryOfATinyFont) {
  std::vector<RunCase> cases;
  for (const Dc6FileCase& c : dc6_file_cases()) {
    if (c.huge_sheet) continue;
    const std::string name = std::string(c.name) + ".dc6";
    RunCase run = {name, Make::file, c.file, "", "", ""};
    switch (c.answer) {
      case Dc6Answer::refused:
      case Dc6Answer::too_large:
        run.out = name + " is not a good .dc6 Font (" + c.reason + ")\n";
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
  expect_answered_within_baseline("tiny.dc6", one_frame_font(1, 1), cases);
}

// The answer to a colour picture whose data is whole, worked out the plain way: each pixel
// takes the first entry of act1.dat (as the built program has it) with its colour; the first
// pixel whose colour no entry has refuses the picture.
void expect_colour_answer(const PcxFileCase& c, const std::string& name, RunCase& run) {
  const DecodedPcx decoded = decode_pcx(c.file);
  ASSERT_TRUE(decoded.ok);
  const Bytes& colours = default_sheet_colours();
  const int bits = c.kind == PcxKind::truecolour ? 24 : 32;
  const std::string not_good = name + " is not a good .pcx Font";
  Bytes indices;
  for (std::size_t p = 0; p < area(c.width, c.height); ++p) {
    std::size_t i = 0;
    while (i < 256 && !std::equal(colours.begin() + static_cast<long>(3 * i),
                                  colours.begin() + static_cast<long>(3 * i + 3),
                                  decoded.rgb.begin() + static_cast<long>(3 * p))) {
      ++i;
    }
    if (i == 256) {
      char colour[8];
      std::snprintf(colour, sizeof colour, "#%02X%02X%02X", decoded.rgb[3 * p],
                    decoded.rgb[3 * p + 1], decoded.rgb[3 * p + 2]);
      run.out = not_good + " (" + std::to_string(bits) + "-bit colours: " + colour + " at " +
                std::to_string(p % static_cast<std::size_t>(c.width)) + ", " +
                std::to_string(p / static_cast<std::size_t>(c.width)) +
                " is not a colour of act1.dat)\n";
      return;
    }
    indices.push_back(static_cast<std::uint8_t>(i));
  }
  run.picture_kb = 2L * c.width * c.height / 1024;  // the picture and the font
  if (c.width % 16 != 0 || c.height % 16 != 0) {
    run.out = not_good + not_multiples_of_16(c.width, c.height);
    return;
  }
  run.out = sheet_run_messages(c.width / 16, c.height / 16);
  run.output = std::string(c.name) + ".dc6";
  run.check_output = [w = c.width / 16, h = c.height / 16, indices](const Bytes&,
                                                                    const Bytes& font) {
    EXPECT_TRUE(decode_dc6_sheet_for_test(font, w, h) == indices);
  };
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
        run.out = "can't open " + name + " (" + c.reason + ")\n";
        break;
      case PcxKind::truecolour:
      case PcxKind::truecolour_alpha:
        expect_colour_answer(c, name, run);
        break;
      case PcxKind::indexed:
        run.picture_kb = 2L * c.width * c.height / 1024;  // the picture and the font
        if (c.width % 16 != 0 || c.height % 16 != 0) {
          run.out = not_good + not_multiples_of_16(c.width, c.height);
          break;
        }
        run.out = sheet_run_messages(c.width / 16, c.height / 16);
        run.err = expected_palette_warning(name, c.file);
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
  expect_answered_within_baseline("tiny.pcx", small_sheet(), cases);
}

TEST(HostileSheetRuns, ColourPicturesWithoutAPaletteFileAreRefusedAsBefore) {
  // Without act1.dat no colour can be taken back to an index: each whole colour picture of
  // the table is refused for its colours, a cut one as a picture that cannot be read.
  ScratchDir dir;
  const std::string program = install_program_copy(dir, Bytes());
  int colour_pictures = 0;
  for (const PcxFileCase& c : pcx_file_cases()) {
    const bool colours = c.kind == PcxKind::truecolour || c.kind == PcxKind::truecolour_alpha;
    // Cut colour pictures are refused whatever their colours; their headers name colours.
    const bool colour_header = c.file.size() >= kPcxHeaderSize && c.file[kPcxBitsOffset] == 8 &&
                               (c.file[kPcxPlanesOffset] == 3 || c.file[kPcxPlanesOffset] == 4);
    if (c.large || !colour_header) continue;
    SCOPED_TRACE(c.name);
    const std::string name = std::string(c.name) + ".pcx";
    write_file(dir.file(name), c.file);
    const RunResult run = run_program(dir.path, {program, name}, program);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    if (!colours) {
      EXPECT_EQ(run.out, "can't open " + name + " (" + c.reason + ")\n");
      continue;
    }
    ++colour_pictures;
    EXPECT_EQ(run.out, name + " is not a good .pcx Font (" +
                           (c.kind == PcxKind::truecolour ? "24" : "32") +
                           "-bit colours; the palette file \"" + dir.file("bin/act1.dat") +
                           "\" cannot be read)\n");
  }
  EXPECT_GT(colour_pictures, 5);
}

// A 16 x 16 PNG sheet of 1 x 1 cells in act1.dat's colours: the PNG runs' baseline.
Bytes small_png_sheet() {
  PlainPicture p = plain_picture(16, 16, kPngIndexed, 8);
  for (const std::uint8_t index : glyph_sheet_pixels(1, 1, 5)) p.samples.push_back(index);
  p.plte = default_sheet_colours();
  return plain_png(p);
}

TEST(HostileSheetRuns, EachPngFileOfTheTableIsAnsweredWithinTheMemoryOfATinySheet) {
  // Whatever the name says: every file is named .pcx once, and read as the PNG it is.
  std::vector<RunCase> cases;
  for (const PngFileCase& c : png_file_cases()) {
    for (const char* extension : {".png", ".pcx"}) {
      const std::string name = std::string(c.name) + extension;
      RunCase run = {name, Make::file, c.file, "", "", ""};
      const PngForm form = check_png_header(c.file.data(), c.file.size());
      run.picture_kb = 2L * form.width * form.height / 1024;  // the picture and the font
      if (!c.read) {
        run.out = expected_png_refusal(name, c.file);
      } else {
        const PngSheetAnswer answer = expected_png_sheet_answer(name, c.file);
        run.out = answer.out;
        run.err = answer.err;
        if (answer.font) {
          run.output = std::string(c.name) + ".dc6";
          run.check_output = [answer](const Bytes&, const Bytes& font) {
            EXPECT_TRUE(decode_dc6_sheet_for_test(font, answer.cell_width, answer.cell_height) ==
                        answer.indices);
          };
        }
      }
      cases.push_back(run);
    }
  }
  expect_answered_within_baseline("tiny.png", small_png_sheet(), cases);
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
      "tiny.dc6", one_frame_font(1, 1),
      {font_cases("missing.dc6", Make::nothing), font_cases("folder.dc6", Make::directory),
       font_cases("pipe.dc6", Make::fifo)});
  expect_answered_within_baseline(
      "tiny.pcx", small_sheet(),
      {sheet_cases("missing.pcx", Make::nothing), sheet_cases("folder.pcx", Make::directory),
       sheet_cases("pipe.pcx", Make::fifo)});
}

// A file of `size` bytes of holes: no disk is used.
void make_sparse_file(const std::string& path, std::int64_t size) {
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
  close(fd);
}

TEST(HostileRuns, AFileLargerThanTheMemoryIsAnsweredCleanly) {
  if (kUnderSanitizer) GTEST_SKIP() << "address-space limits do not work under the sanitizer";
  ScratchDir dir;
  // 500 MiB: no larger than a font or a sheet within the limits may be, but the whole file does
  // not fit in 256 MiB.
  const std::int64_t size = 500 << 20;
  ASSERT_LE(size, kDc6MaxFileSize);
  ASSERT_LE(size, kPcxMaxFileSize);
  make_sparse_file(dir.file("big.dc6"), size);
  make_sparse_file(dir.file("big.pcx"), size);
  RunOptions limited;
  limited.address_limit = 256u << 20;
  const RunResult font = run_program(dir.path, {kProgram, "big.dc6"}, kProgram, limited);
  EXPECT_EQ(font.status, 1);
  EXPECT_EQ(font.out, "");
  EXPECT_EQ(font.err, "not enough mem (524288000) for loading \"big.dc6\" in mem");
  const RunResult sheet = run_program(dir.path, {kProgram, "big.pcx"}, kProgram, limited);
  EXPECT_EQ(sheet.status, 1);
  EXPECT_EQ(sheet.out, "can't open big.pcx (not enough memory to read its 524288000 bytes)\n");
  EXPECT_EQ(sheet.err, "");
}

TEST(HostileRuns, APictureLargerThanTheMemoryIsAnsweredCleanly) {
  // Small files whose pictures are within the limits but take 256 MiB: a font of 1024 x 1024
  // cells, and the table's one-bit picture of 65535 x 4096 pixels. Each run says it had not the
  // memory for the picture, and writes nothing.
  if (kUnderSanitizer) GTEST_SKIP() << "address-space limits do not work under the sanitizer";
  const auto& cases = pcx_file_cases();
  const auto at_limit = std::find_if(cases.begin(), cases.end(), [](const PcxFileCase& c) {
    return std::string(c.name) == "rows_of_65535_at_pixel_limit";
  });
  ASSERT_NE(at_limit, cases.end());
  const struct {
    const char* name;
    Bytes file;
    std::string out;
  } runs[] = {
      {"big.dc6", one_frame_font(1024, 1024),
       "making_pcx...ERROR (not enough memory for a sheet of 16384 x 16384 pixels)\n"},
      {"big.pcx", at_limit->file,
       "can't open big.pcx (not enough memory for a picture of 65535 x 4096 pixels)\n"},
  };
  RunOptions limited;
  limited.address_limit = 256u << 20;
  for (const auto& r : runs) {
    SCOPED_TRACE(r.name);
    ScratchDir dir;
    write_file(dir.file(r.name), r.file);
    const RunResult run = run_program(dir.path, {kProgram, r.name}, kProgram, limited);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, r.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(list_dir(dir.path), (std::vector<std::string>{r.name, "stderr.txt", "stdout.txt"}));
  }
}

TEST(HostileRuns, AFileLargerThanAnyFontOrSheetIsRefusedUnread) {
  // 3 GB of holes named as a font and as sheets: refused from their size alone (see
  // kDc6MaxFileSize, and kPngMaxFileSize, the larger bound of a sheet of either format), with
  // the answers of any bad file, in the memory of a tiny one.
  const std::int64_t size = 3000000000;
  RunOptions measured;
  measured.measure_peak = true;
  const struct {
    const char* name;
    Bytes tiny;
    std::string out;
  } cases[] = {
      {"big.dc6", one_frame_font(1, 1),
       "big.dc6 is not a good .dc6 Font (a file of 3000000000 bytes; a font within the limits "
       "takes at most 537929240)\n"},
      {"big.pcx", small_sheet(),
       "can't open big.pcx (a file of 3000000000 bytes; a sheet within the limits takes at most "
       "2167701715)\n"},
      {"big.png", small_png_sheet(),
       "can't open big.png (a file of 3000000000 bytes; a sheet within the limits takes at most "
       "2167701715)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir base_dir;
    write_file(base_dir.file(c.name), c.tiny);
    const RunResult base = run_program(base_dir.path, {kProgram, c.name}, kProgram, measured);
    ASSERT_GT(base.peak_kb, 0) << "the program's peak memory could not be read";
    ScratchDir dir;
    make_sparse_file(dir.file(c.name), size);
    const RunResult run = run_program(dir.path, {kProgram, c.name}, kProgram, measured);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_LE(run.peak_kb, base.peak_kb + kSlackKb) << "baseline " << base.peak_kb << " KiB";
  }
  // The bound is exact: a font of kDc6MaxFileSize bytes is read (here it does not fit in the
  // memory allowed), one of a byte more is not.
  if (kUnderSanitizer) return;  // address-space limits do not work under the sanitizer
  RunOptions limited;
  limited.address_limit = 256u << 20;
  ScratchDir dir;
  make_sparse_file(dir.file("edge.dc6"), kDc6MaxFileSize);
  RunResult run = run_program(dir.path, {kProgram, "edge.dc6"}, kProgram, limited);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "not enough mem (" + std::to_string(kDc6MaxFileSize) +
                         ") for loading \"edge.dc6\" in mem");
  make_sparse_file(dir.file("edge.dc6"), kDc6MaxFileSize + 1);
  run = run_program(dir.path, {kProgram, "edge.dc6"}, kProgram, limited);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "edge.dc6 is not a good .dc6 Font (a file of 537929241 bytes; a font within "
            "the limits takes at most 537929240)\n");
  EXPECT_EQ(run.err, "");
}

// True while the process has not ended (its state in /proc/PID/stat is not Z, a zombie).
bool still_running(pid_t pid) {
  const Bytes stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  const std::string text(stat.begin(), stat.end());
  const std::size_t end_of_name = text.rfind(')');
  return end_of_name != std::string::npos && end_of_name + 2 < text.size() &&
         text[end_of_name + 2] != 'Z';
}

TEST(HostileRuns, AMessageFifoWhoseReaderLeavesSendsItsMessagesToTheTerminal) {
  // The FIFO has a reader when the run opens it, who leaves before the messages are written (at
  // the end of the run): the write fails (EPIPE) instead of SIGPIPE ending the run, the
  // messages go to the terminal after the line that names the FIFO, and the run ends with its
  // own status. A font of empty 256 x 256 cells keeps the run going a while.
  const Bytes font = assemble_dc6({TestFrame{256, 256, {}}}, std::vector<int>(256, 0));
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    const bool out = fd == STDOUT_FILENO;
    const std::string fifo = out ? "stdout.txt" : "stderr.txt";
    SCOPED_TRACE(fifo);
    ScratchDir dir;
    write_file(dir.file("font.dc6"), font);
    // On standard error: a run that cannot write its sheet, for a directory has its name.
    if (!out) mkdir(dir.file("font.pcx").c_str(), 0755);
    ASSERT_EQ(mkfifo(dir.file(fifo).c_str(), 0644), 0);
    int ready[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    const pid_t reader = fork();
    if (reader == 0) {
      const int fifo_fd = open(dir.file(fifo).c_str(), O_RDONLY | O_NONBLOCK);
      const char byte = fifo_fd >= 0 ? 'y' : 'n';
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      pause();  // reads nothing, until it is killed
      _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    ASSERT_EQ(byte, 'y');
    bool left_during_run = false;
    RunOptions options;
    options.deadline_seconds = 20;
    options.capture_terminal = true;
    options.while_running = [&](pid_t pid) {
      const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
      for (int tries = 0; tries < 20000; ++tries) {
        char target[4096];
        const ssize_t n = readlink(link.c_str(), target, sizeof target);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == dir.file(fifo)) break;
        usleep(200);
      }
      kill(reader, SIGKILL);
      waitpid(reader, nullptr, 0);
      left_during_run = still_running(pid);
    };
    const RunResult run = run_program(dir.path, {kProgram, "font.dc6"}, kProgram, options);
    ASSERT_TRUE(left_during_run) << "the run ended before the reader left";
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, 0);
    const std::string naming_line =
        "dedevuz: can't write " + fifo + " (Broken pipe); messages follow here\n";
    if (out) {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.terminal_out, naming_line + font_run_messages(256, 256));
      EXPECT_TRUE(decode_pcx(read_file(dir.file("font.pcx"))).ok);
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "making_pcx...ERROR\n");
      EXPECT_EQ(run.terminal_err, naming_line + "can't write font.pcx\n");
    }
  }
}

TEST(HostileSheetRuns, AColourSheetTakesItsFileAndItsIndicesAndNoMore) {
  // A 2048 x 2048 sheet of 24-bit colours, stored: 12 MiB of file, whose colours are mapped
  // line by line into the 4 MiB bitmap of indices. Another copy of the picture, in colours
  // (12 MiB more), would pass the bound.
  RunOptions measured;
  measured.measure_peak = true;
  ScratchDir base_dir;
  write_file(base_dir.file("small.pcx"), small_sheet());
  const RunResult base = run_program(base_dir.path, {kProgram, "small.pcx"}, kProgram, measured);
  ASSERT_GT(base.peak_kb, 0) << "the program's peak memory could not be read";
  const int side = 2048;
  const Bytes indices = glyph_sheet_pixels(side / 16, side / 16, 71);
  const Bytes& colours = default_sheet_colours();
  Bytes channels(3 * indices.size());
  for (std::size_t i = 0; i < indices.size(); ++i) {
    for (std::size_t c = 0; c < 3; ++c) channels[3 * i + c] = colours[3 * indices[i] + c];
  }
  const Bytes sheet = make_pcx_colours(side, side, channels, 3, false);
  ScratchDir dir;
  write_file(dir.file("colours.pcx"), sheet);
  const RunResult run = run_program(dir.path, {kProgram, "colours.pcx"}, kProgram, measured);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, sheet_run_messages(side / 16, side / 16));
  const long file_kb = static_cast<long>(sheet.size() / 1024);
  const long indices_kb = static_cast<long>(indices.size() / 1024);
  EXPECT_LE(run.peak_kb, base.peak_kb + file_kb + indices_kb + kSlackKb)
      << "baseline " << base.peak_kb << " KiB";
}

TEST(HostileFontRuns, TheMeasureSeesASheetSizedAllocation) {
  // Without this the bounds above could hold because nothing was measured: a 2 KB font of
  // 320 x 320 cells is well formed and needs a 5120 x 5120 sheet, 25 MiB. Its one frame, drawn
  // in every cell, puts a pixel at the start of each row: 16 pixels 320 bytes apart on every
  // row of the sheet, so that each page of it is written and becomes resident (pages of zeros
  // that are never written need not).
  RunOptions measured;
  measured.measure_peak = true;
  ScratchDir small_dir;
  write_file(small_dir.file("small.dc6"), one_frame_font(1, 1));
  const RunResult small = run_program(small_dir.path, {kProgram, "small.dc6"}, kProgram, measured);
  Bytes pixel_a_row;
  for (int row = 0; row < 320; ++row) pixel_a_row.insert(pixel_a_row.end(), {0x01, 0x05, 0x80});
  ScratchDir big_dir;
  write_file(big_dir.file("big.dc6"), one_frame_font(320, 320, pixel_a_row));
  const RunResult big = run_program(big_dir.path, {kProgram, "big.dc6"}, kProgram, measured);
  EXPECT_EQ(big.out, font_run_messages(320, 320));
  EXPECT_GT(big.peak_kb, small.peak_kb + 16 * 1024);
}

}  // namespace

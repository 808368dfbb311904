// Hostile input: every input a fuzzer kept, every prefix of a font, and tiny files that claim
// huge pictures, through the same paths as the program's runs. Under the sanitizer build any
// read or write outside a buffer here is a failure too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dc6/dc6_image.h"
#include "dc6/font_renderer.h"
#include "dc6/font_writer.h"
#include "fuzz/fuzz_paths.h"
#include "tests/test_support.h"

namespace {

// --- Inputs the fuzzers kept ---------------------------------------------------------------

struct KeptInputs {
  const char* kind;
  const char* (*path)(const std::uint8_t*, std::size_t);
};

const KeptInputs kKeptInputs[] = {
    {"dc6", dc6_font_path},
    {"pcx", pcx_sheet_path},
    {"round_trip", round_trip_path},
};

// Findings live in tests/crashers/<kind>/ (none may be there yet); the seeds the fuzzers start
// from, crafted cases among them, in fuzz/corpus/<kind>/.
TEST(KeptFuzzInputs, PassTheirPathsWithoutFault) {
  for (const KeptInputs& k : kKeptInputs) {
    for (const std::string& folder : {std::string(DEDEVUZ_SOURCE_DIR) + "/tests/crashers/" + k.kind,
                                      std::string(DEDEVUZ_SOURCE_DIR) + "/fuzz/corpus/" + k.kind}) {
      for (const std::string& name : list_dir(folder)) {
        const std::string path = folder + "/" + name;
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        SCOPED_TRACE(path);
        const Bytes input = read_file(path);
        const char* broken = k.path(input.data(), input.size());
        EXPECT_EQ(broken, nullptr) << broken;
      }
    }
  }
}

// --- Every prefix of a font ----------------------------------------------------------------

TEST(Dc6Prefixes, EveryPrefixOfAnOutOfOrderFontIsRefusedOrDrawn) {
  // 40 frames shared by the 256 glyphs and stored in reverse order of use (glyph 0 uses the
  // last), so that a cut removes frames that early glyphs point to while later glyphs' frames
  // are still whole.
  std::vector<TestFrame> frames;
  for (int f = 0; f < 40; ++f) {
    const Bytes pixels = random_pixels(3 * 4, static_cast<std::uint32_t>(f) + 1);
    BitmapPtr cell = make_bitmap(3, 4, pixels);
    Bytes stream(glyph_runs_capacity(3, 4));
    stream.resize(encode_glyph_runs(stream.data(), cell.get(), 0, 0, 3, 4) - 3);
    frames.push_back(TestFrame{3, 4, stream});
  }
  std::vector<int> pointers(256);
  for (int i = 0; i < 256; ++i) pointers[static_cast<std::size_t>(i)] = 39 - i % 40;
  const Bytes font = assemble_dc6(frames, pointers);
  for (std::size_t n = 0; n <= font.size(); ++n) {
    const Dc6Image image = dc6_image_from_bytes(font.data(), n);
    std::int32_t w = 0;
    std::int32_t h = 0;
    // Only the terminator bytes of the last frame in the file lie outside every stream.
    EXPECT_EQ(check_dc6_font(image, w, h), n + 3 >= font.size()) << n;
    const char* broken = dc6_font_path(font.data(), n);
    EXPECT_EQ(broken, nullptr) << n << ": " << broken;
  }
}

// --- Large cells ---------------------------------------------------------------------------

// The round-trip fuzzer keeps cells small for speed; these are the large ones. Cell i of the
// sheet gets pattern i % 6.
Bytes large_cell_sheet(int cell_width, int cell_height) {
  const int w = 16 * cell_width;
  Bytes pixels(static_cast<std::size_t>(w) * 16 * cell_height, 0);
  const Bytes strokes = random_pixels(pixels.size(), 77);
  for (int y = 0; y < 16 * cell_height; ++y) {
    for (int x = 0; x < w; ++x) {
      const int c = (y / cell_height) * 16 + x / cell_width;
      const int i = y * w + x;  // position in the sheet, so that patterns cross cell edges
      std::uint8_t v = 0;
      switch (c % 6) {
        case 0:
          v = (i % 2) ? 0 : static_cast<std::uint8_t>(1 + i % 255);
          break;  // 1.5 bytes a pixel
        case 1:
          v = static_cast<std::uint8_t>(1 + i % 255);
          break;  // literal runs of 127
        case 2:
          v = strokes[static_cast<std::size_t>(i)];
          break;
        case 3:
          v = (x % cell_width / 127) % 2 ? 0 : 0x80;
          break;  // runs of 127, cut at the edge
        case 4:
          v = (x % 17 < 16) ? 0xEE : 0;
          break;  // 16 glyph pixels, 1 background
        default:
          break;  // background
      }
      pixels[static_cast<std::size_t>(i)] = v;
    }
  }
  return pixels;
}

TEST(LargeCells, ComeBackExactlyThroughTheEncoderAndTheRenderer) {
  // 200 x 60 cells code to up to 18 K bytes; a 4095 x 2 cell has rows of 6 K bytes.
  for (const auto& size : {std::make_pair(200, 60), std::make_pair(4095, 2)}) {
    SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
    const Bytes pixels = large_cell_sheet(size.first, size.second);
    BitmapPtr sheet = make_bitmap(16 * size.first, 16 * size.second, pixels);
    const Dc6Image font = build_dc6_font(sheet.get(), size.first, size.second);
    ASSERT_NE(font.bytes.data, nullptr);
    std::int32_t w = 0;
    std::int32_t h = 0;
    ASSERT_TRUE(check_dc6_font(font, w, h));
    const Bytes file(font.bytes.data.get(), font.bytes.data.get() + font.bytes.size);
    EXPECT_TRUE(decode_dc6_sheet_for_test(file, size.first, size.second) == pixels);
    BitmapPtr drawn = dc6_font_to_sheet(font);
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(bitmap_pixels(drawn.get()) == pixels);
  }
}

// --- Tiny files that claim huge pictures, through the program -------------------------------

// A measured run of `args` in `cwd`.
RunResult run_measured(const std::string& cwd, const std::vector<std::string>& args) {
  RunOptions options;
  options.measure_peak = true;
  options.deadline_seconds = 30;
  return run_program(cwd, args, args[0], options);
}

constexpr long kSlackKb = 8 * 1024;

// 1080 bytes: header, pointer table, and one 32-byte frame header that all 256 glyphs use,
// with an empty run stream and no terminator bytes.
Bytes tiny_font(std::int32_t width, std::int32_t height) {
  Bytes file = assemble_dc6({TestFrame{width, height, {}}}, std::vector<int>(256, 0));
  file.resize(1080);
  return file;
}

// The one frame header of a tiny_font-like file, at 1048.
constexpr std::size_t kFrame = 1048;

enum class Make { file, directory, fifo };

struct HostileCase {
  const char* name;
  Bytes file;
  Make make;
  int status;
  std::string out;
  std::string err;
};

// Runs each case in a fresh directory: exact messages and status, nothing written beside the
// input, and a peak of at most that of converting `baseline` plus kSlackKb (8 MiB). The
// baseline is a well-formed file of the same size whose picture is 16 x 16 pixels: all that a
// file this small holds. The pictures the cases claim would need 16 MiB to 4 GiB, so an
// answer that allocated by the claim would show here.
void expect_answered_within_baseline(const char* baseline_name, const Bytes& baseline,
                                     const std::vector<HostileCase>& cases) {
  ScratchDir base_dir;
  write_file(base_dir.file(baseline_name), baseline);
  const RunResult base = run_measured(base_dir.path, {kProgram, baseline_name});
  ASSERT_GT(base.peak_kb, 0) << "the program's peak memory could not be read";
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    switch (c.make) {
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
    // Once as a user runs it (leak checking on), once measured.
    const RunResult run = run_program(dir.path, {kProgram, c.name});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    const RunResult m = run_measured(dir.path, {kProgram, c.name});
    EXPECT_EQ(m.status, c.status);
    EXPECT_EQ(m.out, c.out);
    EXPECT_EQ(m.err, c.err);
    EXPECT_LE(m.peak_kb, base.peak_kb + kSlackKb) << "baseline " << base.peak_kb << " KiB";
    std::vector<std::string> expected = {c.name, "stderr.txt", "stdout.txt"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(list_dir(dir.path), expected);
  }
}

TEST(HostileFontRuns, AreAnsweredWithinTheMemoryOfATinyFont) {
  const std::string bad = " is not a good .dc6 Font\n";
  const Bytes well_formed = tiny_font(1, 1);
  const auto mutated = [](void (*apply)(Bytes&)) {
    Bytes f = assemble_dc6({TestFrame{2, 2, {0x02, 7, 7, 0x80, 0x81, 0x01, 9, 0x80}}},
                           std::vector<int>(256, 0));
    apply(f);
    return f;
  };
  const std::vector<HostileCase> cases = {
      {"cells_4096x4096.dc6", tiny_font(4096, 4096), Make::file, 0, "making_pcx...ERROR\n", ""},
      // Well formed, and its 46336 x 46336 sheet would fit a PCX: a decompression bomb.
      {"cells_2896x2896.dc6", tiny_font(2896, 2896), Make::file, 0, "making_pcx...ERROR\n", ""},
      {"cells_1025x1024.dc6", tiny_font(1025, 1024), Make::file, 0, "making_pcx...ERROR\n", ""},
      {"cells_65535x1.dc6", tiny_font(65535, 1), Make::file, 0, "making_pcx...ERROR\n", ""},
      {"cells_1x65535.dc6", tiny_font(1, 65535), Make::file, 0, "making_pcx...ERROR\n", ""},
      {"cells_int32_max.dc6", tiny_font(INT32_MAX, INT32_MAX), Make::file, 0,
       "making_pcx...ERROR\n", ""},
      {"beyond.dc6", mutated([](Bytes& f) { put_le32(f, 24 + 4 * 200, 1 << 30); }), Make::file, 0,
       "beyond.dc6" + bad, ""},
      {"negative.dc6", mutated([](Bytes& f) { put_le32(f, 24 + 4 * 3, INT32_MIN); }), Make::file, 0,
       "negative.dc6" + bad, ""},
      {"straddles.dc6", mutated([](Bytes& f) {
         put_le32(f, 24 + 4 * 255, static_cast<std::int32_t>(f.size()) - 20);
       }),
       Make::file, 0, "straddles.dc6" + bad, ""},
      {"literal_beyond.dc6", mutated([](Bytes& f) { f[kFrame + 32 + 4] = 0x7F; }), Make::file, 0,
       "literal_beyond.dc6" + bad, ""},
      {"length_max.dc6", mutated([](Bytes& f) { put_le32(f, kFrame + 28, INT32_MAX); }), Make::file,
       0, "length_max.dc6" + bad, ""},
      {"width_0.dc6", tiny_font(0, 5), Make::file, 0, "width_0.dc6" + bad, ""},
      {"width_negative.dc6", tiny_font(-16, 5), Make::file, 0, "width_negative.dc6" + bad, ""},
      {"short.dc6", Bytes(well_formed.begin(), well_formed.end() - 1), Make::file, 0,
       "short.dc6" + bad, ""},
      {"empty.dc6", {}, Make::file, 0, "empty.dc6" + bad, ""},
      {"folder.dc6", {}, Make::directory, 0, "", "can't open dc6 file \"folder.dc6\"\n"},
      {"pipe.dc6", {}, Make::fifo, 0, "", "can't open dc6 file \"pipe.dc6\"\n"},
  };
  expect_answered_within_baseline("tiny.dc6", well_formed, cases);
}

TEST(HostileRuns, MessageFilesThatAreFifosLoseTheirMessagesButHoldNothing) {
  // A FIFO nobody reads cannot be opened without waiting: its messages are lost, and the run
  // goes on as if the file could not be created.
  const Bytes sheet = make_pcx(16, 16, random_pixels(256, 12));
  for (const char* fifo : {"stdout.txt", "stderr.txt"}) {
    SCOPED_TRACE(fifo);
    ScratchDir dir;
    write_file(dir.file("font.pcx"), sheet);
    ASSERT_EQ(mkfifo(dir.file(fifo).c_str(), 0644), 0);
    RunOptions options;
    options.deadline_seconds = 20;
    const RunResult run = run_program(dir.path, {kProgram, "font.pcx"}, kProgram, options);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0);
    const std::string& other = std::string(fifo) == "stdout.txt" ? run.err : run.out;
    EXPECT_EQ(other, std::string(fifo) == "stdout.txt"
                         ? ""
                         : "Good .pcx font, each character is 1 * 1 pixels\nmaking_dc6...\n");
    EXPECT_FALSE(read_file(dir.file("font.dc6")).empty());
  }
}

TEST(HostileFontRuns, ANegativeDataLengthIsAnEmptyGlyph) {
  // By the length rule no code byte of such a stream is read: the cell stays background.
  ScratchDir dir;
  Bytes font = assemble_dc6({TestFrame{1, 1, {0x01, 9}}, TestFrame{1, 1, {0x01, 9}, true, -1}}, [] {
    std::vector<int> p(256, 0);
    p[17] = 1;
    return p;
  }());
  write_file(dir.file("f.dc6"), font);
  const RunResult run = run_program(dir.path, {kProgram, "f.dc6"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "making_pcx...ok : each character is 1 * 1 pixels\n");
  const DecodedPcx sheet = decode_pcx(read_file(dir.file("f.pcx")));
  ASSERT_TRUE(sheet.ok);
  Bytes expected(256, 9);
  expected[17] = 0;
  EXPECT_EQ(sheet.pixels, expected);
}

TEST(HostileFontRuns, TheMeasureSeesASheetSizedAllocation) {
  // Without this the bound above could hold because nothing was measured: a 1080-byte font
  // of 320 x 320 cells is well formed and needs a 5120 x 5120 sheet, 25 MiB.
  ScratchDir small_dir;
  write_file(small_dir.file("small.dc6"), tiny_font(1, 1));
  const RunResult small = run_measured(small_dir.path, {kProgram, "small.dc6"});
  ScratchDir big_dir;
  write_file(big_dir.file("big.dc6"), tiny_font(320, 320));
  const RunResult big = run_measured(big_dir.path, {kProgram, "big.dc6"});
  EXPECT_EQ(big.out, "making_pcx...ok : each character is 320 * 320 pixels\n");
  EXPECT_GT(big.peak_kb, small.peak_kb + 16 * 1024);
}

TEST(HostileSheetRuns, AreAnsweredWithinTheMemoryOfATinySheet) {
  const Bytes good = make_pcx(16, 16, random_pixels(256, 9));
  const auto mutated = [&good](void (*apply)(Bytes&)) {
    Bytes f = good;
    apply(f);
    return f;
  };
  // Three planes of 16 bytes each for every line of a 16 x 16 picture.
  Bytes truecolour = make_pcx(48, 16, random_pixels(48 * 16, 4));
  put_le16(truecolour, 8, 15);
  put_le16(truecolour, 66, 16);
  truecolour[65] = 3;
  const auto cant_open = [](const char* name) { return std::string("can't open ") + name + "\n"; };
  const std::vector<HostileCase> cases = {
      {"claims_65535x65535.pcx", mutated([](Bytes& f) {
         put_le16(f, 8, 65534);
         put_le16(f, 10, 65534);
         put_le16(f, 66, 65535);
       }),
       Make::file, 1, cant_open("claims_65535x65535.pcx"), ""},
      {"claims_16384x16385.pcx",  // one row beyond the 2^28 pixels a sheet may have
       mutated([](Bytes& f) {
         put_le16(f, 8, 16383);
         put_le16(f, 10, 16384);
         put_le16(f, 66, 16384);
       }),
       Make::file, 1, cant_open("claims_16384x16385.pcx"), ""},
      {"claims_4096x4096.pcx",  // a sheet that may be, but whose data covers few lines
       mutated([](Bytes& f) {
         put_le16(f, 8, 4095);
         put_le16(f, 10, 4095);
         put_le16(f, 66, 4096);
       }),
       Make::file, 1, cant_open("claims_4096x4096.pcx"), ""},
      {"xmax_below_xmin.pcx", mutated([](Bytes& f) { put_le16(f, 4, 20); }), Make::file, 1,
       cant_open("xmax_below_xmin.pcx"), ""},
      {"line_shorter.pcx", mutated([](Bytes& f) { put_le16(f, 66, 15); }), Make::file, 1,
       cant_open("line_shorter.pcx"), ""},
      {"rle_ends_early.pcx", mutated([](Bytes& f) { f.resize(f.size() - 2); }), Make::file, 1,
       cant_open("rle_ends_early.pcx"), ""},
      {"four_planes.pcx", mutated([](Bytes& f) { f[65] = 4; }), Make::file, 1,
       cant_open("four_planes.pcx"), ""},
      {"sixteen_bits.pcx", mutated([](Bytes& f) { f[3] = 16; }), Make::file, 1,
       cant_open("sixteen_bits.pcx"), ""},
      {"truecolour.pcx", truecolour, Make::file, 0,
       "truecolour.pcx is not a good .pcx Font (24-bit colours; save it with 256 indexed "
       "colours)\n",
       ""},
      {"short.pcx", Bytes(good.begin(), good.begin() + 127), Make::file, 1, cant_open("short.pcx"),
       ""},
      {"empty.pcx", {}, Make::file, 1, cant_open("empty.pcx"), ""},
      {"folder", {}, Make::directory, 1, cant_open("folder"), ""},
      {"pipe.pcx", {}, Make::fifo, 1, cant_open("pipe.pcx"), ""},
  };
  expect_answered_within_baseline("tiny.pcx", good, cases);
}

}  // namespace

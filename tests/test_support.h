// Helpers shared by the tests: scratch directories, running the built program, and a PCX
// coder of the tests' own (so that outputs are never judged by the code under test).
#ifndef DEDEVUZ_TESTS_TEST_SUPPORT_H
#define DEDEVUZ_TESTS_TEST_SUPPORT_H

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dc6/glyph_sheet.h"

using Bytes = std::vector<std::uint8_t>;

// A fresh directory under the system's temporary directory, removed with all it holds.
struct ScratchDir {
  std::string path;
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(const std::string& name) const { return path + "/" + name; }
};

struct RunResult {
  int status = -1;         // exit status, or -1 when the program did not exit normally
  int signal = 0;          // the signal that ended it, if one did
  bool timed_out = false;  // killed at the deadline
  long peak_kb = -1;       // its peak resident memory in KiB, when measured
  std::string out;         // stdout.txt afterwards (see read_text)
  std::string err;         // stderr.txt afterwards
};

// The program under test, as built, with the default palette beside it.
extern const char* const kProgram;

struct RunOptions {
  const char* display = nullptr;    // DISPLAY for the run; unset when null
  std::uint64_t address_limit = 0;  // RLIMIT_AS in bytes; none when 0
  // A run still going after this long is taken to be waiting for ever, and killed.
  unsigned deadline_seconds = 60;
  // Measure the program's own peak resident memory (it runs traced; leak checking is off).
  bool measure_peak = false;
  int umask = -1;                  // the run's umask; the test's own when negative
  const char* path_env = nullptr;  // PATH for the run; the test's own when null
  bool hide_proc = false;          // run where /proc shows nothing (root only)
  // Called with the program's process id while it runs (not with measure_peak).
  std::function<void(pid_t)> while_running;
};

// Runs `program` with `args` (argument 0 is the program path) in `cwd`, with standard
// streams on /dev/null, and reads the two message files there.
RunResult run_program(const std::string& cwd, const std::vector<std::string>& args,
                      const std::string& program = kProgram, const RunOptions& options = {});

// Copies the built program into dir/bin/ and puts `palette` (if not empty) beside it as
// act1.dat; answers the copy's path.
std::string install_program_copy(const ScratchDir& dir, const Bytes& palette);

Bytes read_file(const std::string& path);
// The file as text; "<missing>" when there is none, "<not a regular file>" for anything else.
std::string read_text(const std::string& path);
void write_file(const std::string& path, const Bytes& bytes);
bool file_exists(const std::string& path);
// Names in the directory, sorted, without "." and "..".
std::vector<std::string> list_dir(const std::string& path);

// Little-endian fields of the test files, written and read by the tests themselves.
void put_le16(Bytes& b, std::size_t at, int v);
int get_le16(const Bytes& b, std::size_t at);
void put_le32(Bytes& b, std::size_t at, std::int32_t v);
std::int32_t get_le32(const Bytes& b, std::size_t at);

// How make_pcx_form stores a picture of palette indices.
struct PcxLayout {
  int bits = 8;              // bits per pixel in each plane: 1, 2, 4 or 8
  int planes = 1;            // plane p holds bits p * bits and up of each index
  bool run_length = true;    // false: encoding byte 0, the lines stored as they are
  int bytes_per_line = 0;    // of one plane; 0 for the least even count that holds the width
  std::uint8_t padding = 0;  // the value of the bits after the width in each plane line
};

// A PCX picture of `pixels` (row by row) in the given layout, with `palette_rgb` (768 bytes,
// red-green-blue) appended after the 0x0C marker when not empty. Runs never cross a line end.
Bytes make_pcx_form(int width, int height, const Bytes& pixels, const PcxLayout& layout,
                    const Bytes& palette_rgb = Bytes());
// The same, 8 bits in one plane, run-length coded.
Bytes make_pcx(int width, int height, const Bytes& pixels, const Bytes& palette_rgb = Bytes());

struct DecodedPcx {
  bool ok = false;
  int width = 0;
  int height = 0;
  int bits = 0;
  int planes = 0;
  bool run_length = false;
  Bytes pixels;   // the indices, row by row, width * height
  Bytes palette;  // 768 bytes red-green-blue from the trailing palette, empty if none
};
// Decodes a PCX picture of palette indices (1, 2, 4 or 8 bits per plane, as many planes as
// fit in 8 bits; stored or run-length coded) the plain way. Not ok for other forms, data
// that ends early, or a run that crosses the end of a line.
DecodedPcx decode_pcx(const Bytes& file);

// A new 8-bit memory bitmap holding `pixels` (row by row).
BitmapPtr make_bitmap(int width, int height, const Bytes& pixels);
Bytes bitmap_pixels(const GlyphSheet* bitmap);

// Deterministic pseudo-random glyph-like pixels: about `background_percent` % zeros.
Bytes random_pixels(std::size_t count, std::uint32_t seed, int background_percent = 60);

// A DC6 file assembled by the tests themselves: header, pointer table, then one frame per
// entry of `frames` (each a width, a height and a run stream; data_length is the stream's
// size unless `data_length` is set), followed by the three terminator bytes. `pointers`
// gives each of the 256 glyphs its frame index; empty means glyph i uses frame i.
struct TestFrame {
  std::int32_t width = 0;
  std::int32_t height = 0;
  Bytes stream;
  bool has_data_length = false;
  std::int32_t data_length = 0;
};
Bytes assemble_dc6(const std::vector<TestFrame>& frames, const std::vector<int>& pointers = {});

// The pixels of a font's 16 x 16 sheet, decoded the plain way from the file's bytes
// (bottom row first, clipped at the sheet's edges); empty when a frame lies outside the file.
Bytes decode_dc6_sheet_for_test(const Bytes& file, int cell_width, int cell_height);

// The bytes of a font written from `sheet` with the given cell size.
Bytes font_bytes_of(const GlyphSheet* sheet, int cell_width, int cell_height);

#endif  // DEDEVUZ_TESTS_TEST_SUPPORT_H

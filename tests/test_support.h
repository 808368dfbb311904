// Helpers shared by the tests: scratch directories, running the built program, files, bitmaps
// and glyph-like pixels; the tests' own coders of both formats are in plain_codecs.h.
#ifndef DEDEVUZ_TESTS_TEST_SUPPORT_H
#define DEDEVUZ_TESTS_TEST_SUPPORT_H

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/glyph_sheet.h"
#include "tests/plain_codecs.h"

// A fresh directory under the system's temporary directory, removed with all it holds.
struct ScratchDir {
  std::string path;
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  // The path of `name` in the directory ('/' in `name` turned into '\' on Windows).
  std::string file(const std::string& name) const;
};

struct RunResult {
  int status = -1;         // exit status, or -1 when the program did not exit normally
  int signal = 0;          // the signal that ended it, if one did
  bool timed_out = false;  // killed at the deadline
  long peak_kb = -1;       // its peak resident memory in KiB, when measured
  std::string out;         // stdout.txt afterwards (see read_text)
  std::string err;         // stderr.txt afterwards
};

// Whether the tests, and so the program, are built with AddressSanitizer: its runtime reserves
// more address space than any limit, and needs /proc.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif

// Whether the tests run on Windows, where a few (signals, FIFOs, symbolic links, /proc,
// resource limits) are skipped, each saying why.
#if defined(_WIN32)
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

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
  // Windows: the command line exactly as given, in place of the one made from the arguments
  // (each quoted so that the C runtime splits them back as they are). Not used elsewhere.
  const char* command_line = nullptr;
};

// True when a run can be given a /proc that shows nothing (RunOptions::hide_proc): root, and a
// mount namespace of its own.
bool can_hide_proc();

// Runs `program` with `args` (argument 0 is the program path) in `cwd`, with standard
// streams on /dev/null, and reads the two message files there.
RunResult run_program(const std::string& cwd, const std::vector<std::string>& args,
                      const std::string& program = kProgram, const RunOptions& options = {});

// What a successful run writes to standard output: from a sheet of cells of this size (the
// font is written after it), and from such a font.
std::string sheet_run_messages(int cell_width, int cell_height);
std::string font_run_messages(int cell_width, int cell_height);

// Copies the built program into dir/bin/ and puts `palette` (if not empty) beside it as
// act1.dat; answers the copy's path.
std::string install_program_copy(const ScratchDir& dir, const Bytes& palette);

Bytes read_file(const std::string& path);
// The file as text; "<missing>" when there is none, "<not a regular file>" for anything else.
std::string read_text(const std::string& path);
void write_file(const std::string& path, const Bytes& bytes);
bool file_exists(const std::string& path);
// A new directory (mode 0755 where files have modes).
void make_directory(const std::string& path);
void remove_file(const std::string& path);
// A symbolic link, or a FIFO (mode 0644): false where they cannot be made (always for a FIFO
// on Windows, whose pipes live outside the file system).
bool make_symlink(const std::string& target, const std::string& link);
bool make_fifo(const std::string& path);
// Names in the directory, sorted, without "." and "..".
std::vector<std::string> list_dir(const std::string& path);

// A new 8-bit memory bitmap holding `pixels` (row by row).
BitmapPtr make_bitmap(int width, int height, const Bytes& pixels);
Bytes bitmap_pixels(const GlyphSheet* bitmap);

// Deterministic pseudo-random glyph-like pixels: about `background_percent` % zeros.
Bytes random_pixels(std::size_t count, std::uint32_t seed, int background_percent = 60);

// The pixels (row by row) of a sheet of 16 x 16 cells of such pixels, with cell 0 (the space)
// empty and, in cells wider than 1, the bottom row of cell 1 solid, to reach runs cut at 127.
Bytes glyph_sheet_pixels(int cell_width, int cell_height, std::uint32_t seed);

// The bytes of a font written from `sheet` with the given cell size.
Bytes font_bytes_of(const GlyphSheet* sheet, int cell_width, int cell_height);

#endif  // DEDEVUZ_TESTS_TEST_SUPPORT_H

// Helpers shared by the tests: scratch directories, running the built program, files, pictures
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
  // What reached the standard output and error the program inherited, "the terminal"
  // (RunOptions::capture_terminal; empty otherwise).
  std::string terminal_out;
  std::string terminal_err;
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
  int umask = -1;                     // the run's umask; the test's own when negative
  const char* path_env = nullptr;     // PATH for the run; the test's own when null
  bool hide_proc = false;             // run where /proc shows nothing (root only)
  std::uint64_t file_size_limit = 0;  // RLIMIT_FSIZE in bytes; none when 0
  // linkat fails with EPERM (a seccomp filter), as it does without /proc for a user without
  // CAP_DAC_READ_SEARCH on kernels before 6.10. Only where can_deny_links().
  bool deny_links = false;
  // Keep what the program writes to its inherited standard output and error, which are
  // otherwise /dev/null, in RunResult::terminal_out and terminal_err.
  bool capture_terminal = false;
  // As root, run as the user nobody (65534), so that file modes apply to the run; as any other
  // user, as that user. The program is started through a descriptor opened before, so its
  // path need not be open to nobody, but its input, output and current directory must be.
  bool unprivileged = false;
  // Called with the program's process id while it runs (not with measure_peak).
  std::function<void(pid_t)> while_running;
  // Windows: the command line exactly as given, in place of the one made from the arguments
  // (each quoted so that the C runtime splits them back as they are). Not used elsewhere.
  const char* command_line = nullptr;
};

// True when a run can be given a /proc that shows nothing (RunOptions::hide_proc): root, and a
// mount namespace of its own.
bool can_hide_proc();

// True where RunOptions::deny_links can be had (a seccomp filter for this architecture).
bool can_deny_links();

// True when a run can be made unprivileged (RunOptions::unprivileged): not root, or root
// allowed to become nobody.
bool can_run_unprivileged();

// Runs `program` with `args` (argument 0 is the program path) in `cwd`, with standard
// input on /dev/null and standard output and error on /dev/null or captured, and reads the
// two message files there.
RunResult run_program(const std::string& cwd, const std::vector<std::string>& args,
                      const std::string& program = kProgram, const RunOptions& options = {});

// What a successful run writes to standard output: from a sheet of cells of this size (the
// font is written after it), and from such a font; `extension` names the sheet's format,
// ".pcx" or ".png".
std::string sheet_run_messages(int cell_width, int cell_height, const char* extension = ".pcx");
std::string font_run_messages(int cell_width, int cell_height, const char* extension = ".pcx");

// The colours (768 bytes red-green-blue) that a sheet made with the palette file
// `palette_file` carries: each file byte (blue, green, red) cut to six bits by the reader and
// widened again by the library's writer (v << 2 | v >> 4).
Bytes sheet_colours_of(const Bytes& palette_file);
// The same for the default palette, data/act1.dat, which the built program has beside it.
const Bytes& default_sheet_colours();

// What a sheet-to-font run that converts `sheet` (a PCX file of indices), named `name`, says
// on standard error about the sheet's palette when act1.dat gives `colours` (sheet_colours_of
// it): the warning that indices it uses have other colours, or nothing. Worked out here from
// the plain decoding of the file.
std::string expected_palette_warning(const std::string& name, const Bytes& sheet,
                                     const Bytes& colours = default_sheet_colours());
// The same for a sheet of any format: its indices (`pixels`) and the colours its own palette
// gives them (`palette`, red-green-blue triples, as many as it has).
std::string expected_used_colours_warning(const std::string& name, const Bytes& pixels,
                                          const Bytes& palette,
                                          const Bytes& colours = default_sheet_colours());

// Copies the built program into dir/bin/ and puts `palette` (if not empty) beside it as
// act1.dat; answers the copy's path.
std::string install_program_copy(const ScratchDir& dir, const Bytes& palette);

// What a test puts at a path: nothing, a file of the given bytes, a directory or a FIFO.
enum class Make { nothing, file, directory, fifo };
void make_entry(const std::string& path, Make make, const Bytes& bytes = {});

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

// A file system made in an image file and mounted through FUSE for the test (root only), in
// one of the forms that ignore case and cannot change modes: "exfat" or "fat". Neither has
// files of no name (O_TMPFILE). Unmounted when done; `why_not` says why it is not mounted.
struct FuseDisk {
  std::string path;
  std::string image;
  std::string loop_device;
  bool mounted = false;
  std::string why_not;
  FuseDisk(const ScratchDir& dir, const std::string& kind);
  ~FuseDisk();
  FuseDisk(const FuseDisk&) = delete;
  FuseDisk& operator=(const FuseDisk&) = delete;
};

// A tmpfs of `size` ("64k", "512m") mounted at `at` (made if missing) for the test (root
// only); unmounted when done.
struct TmpfsDisk {
  std::string path;
  bool mounted = false;
  std::string why_not;
  TmpfsDisk(const std::string& at, const std::string& size);
  ~TmpfsDisk();
  TmpfsDisk(const TmpfsDisk&) = delete;
  TmpfsDisk& operator=(const TmpfsDisk&) = delete;
};

// Where each open descriptor of the process leads (readlink of /proc/PID/fd/N): a file's path,
// "PATH/#INODE (deleted)" for a file of no name in PATH, "pipe:[...]"...
std::vector<std::string> open_file_targets(pid_t pid);

// The standard output of a shell command, less its last newlines.
std::string command_output(const std::string& command);

// A new 8-bit picture holding `pixels` (row by row).
GlyphSheetPtr make_bitmap(int width, int height, const Bytes& pixels);
Bytes bitmap_pixels(const GlyphSheet* bitmap);

// Deterministic pseudo-random glyph-like pixels: about `background_percent` % zeros.
Bytes random_pixels(std::size_t count, std::uint32_t seed, int background_percent = 60);

// The pixels (row by row) of a sheet of 16 x 16 cells of such pixels, with cell 0 (the space)
// empty and, in cells wider than 1, the bottom row of cell 1 solid, to reach runs cut at 127.
Bytes glyph_sheet_pixels(int cell_width, int cell_height, std::uint32_t seed);

// A copy of `file` as `edit` changes it.
Bytes edited(Bytes file, const std::function<void(Bytes&)>& edit);

// The palette the tests' pictures carry where its colours do not matter: kPaletteBytes of 9.
const Bytes& plain_palette();

// A 16 x 16 sheet of 1 x 1 glyph-like cells (see glyph_sheet_pixels), 8 bits in one plane,
// run-length coded, with the plain palette or none.
Bytes small_sheet(bool palette = true);

// The bytes of a font written from `sheet` with the given cell size.
Bytes font_bytes_of(const GlyphSheet* sheet, int cell_width, int cell_height);

#endif  // DEDEVUZ_TESTS_TEST_SUPPORT_H

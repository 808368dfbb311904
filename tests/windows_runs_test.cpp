// Windows only: the program's behaviour where Windows differs from POSIX systems. Names with
// '\' and drive prefixes, Unicode and long names, binary files and message files, the output
// that another program holds open, one file under two names, the command line's quotes,
// wildcards and response files, a font dragged onto the program, a run on a console of its
// own, the palette beside the executable, a width table found in any case, and 64-bit file
// sizes. (Ctrl-C is tested by scripts/test-windows.sh: under Wine a program without a console
// cannot send one.)
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "system/files.h"
#include "system/windows_support.h"
#include "tests/tbl_tables.h"
#include "tests/test_support.h"

namespace {

const std::vector<std::string> kMessageFiles = {"stderr.txt", "stdout.txt"};

std::string usage_text() {
  return "\n=== DEDEVUZ === dc6 font <-> pcx glyph sheet ===\n\n   syntaxe : dedevuz <filename>\n";
}

Bytes seeded_sheet(std::uint32_t seed = 41) {
  return make_pcx(16, 16, random_pixels(256, seed), default_sheet_colours());
}

Bytes small_font(std::uint32_t seed = 42) {
  GlyphSheetPtr sheet = make_bitmap(16, 16, random_pixels(256, seed));
  return font_bytes_of(sheet.get(), 1, 1);
}

Bytes font_of_sheet_pixels(const Bytes& pixels, int cell_w, int cell_h) {
  GlyphSheetPtr sheet = make_bitmap(16 * cell_w, 16 * cell_h, pixels);
  return font_bytes_of(sheet.get(), cell_w, cell_h);
}

// The names in the directory that are neither message files nor the ones listed.
std::vector<std::string> others(const ScratchDir& dir, const std::vector<std::string>& known) {
  std::vector<std::string> rest;
  for (const std::string& name : list_dir(dir.path)) {
    bool listed = name == "stdout.txt" || name == "stderr.txt";
    for (const std::string& k : known) listed = listed || name == k;
    if (!listed) rest.push_back(name);
  }
  return rest;
}

RunResult run_line(const ScratchDir& dir, const std::string& arguments) {
  RunOptions options;
  const std::string line = "dedevuz " + arguments;
  options.command_line = line.c_str();
  return run_program(dir.path, {}, kProgram, options);
}

TEST(WindowsNames, SlashBackslashAndADrivePrefixEndTheDirectoryPart) {
  const struct {
    const char* path;
    std::size_t start;
  } cases[] = {
      {"font.dc6", 0},
      {"fonts\\font.dc6", 6},
      {"fonts/font.dc6", 6},
      {"a/b\\c.pcx", 4},
      {"a\\b/c.pcx", 4},
      {"C:font.pcx", 2},
      {"C:\\font.pcx", 3},
      {"c:x", 2},
      {"\\\\server\\share\\f.pcx", 15},
      {"font.pcx:stream", 0},
      {"1:font.pcx", 0},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(file_name_start(c.path), c.start) << c.path;
}

TEST(WindowsRuns, BackslashAndDriveNamesDecideTheDirectionAndPlaceTheOutput) {
  ScratchDir dir;
  make_directory(dir.file("fonts.dc6"));
  write_file(dir.file("fonts.dc6\\sheet.pcx"), seeded_sheet());
  // A directory's ".dc6" does not choose the direction: the file-name part is a sheet's.
  RunResult run = run_program(dir.path, {kProgram, "fonts.dc6\\sheet.pcx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, sheet_run_messages(1, 1));
  EXPECT_TRUE(file_exists(dir.file("fonts.dc6\\sheet.dc6")));
  EXPECT_EQ(list_dir(dir.file("fonts.dc6")), (std::vector<std::string>{"sheet.dc6", "sheet.pcx"}));

  // "D:ab" is "ab" in the current directory of drive D: (the scratch directory's drive, the
  // run's current directory): a short name gets the extension added, beside it.
  const std::string drive = dir.path.substr(0, 2);
  ASSERT_EQ(drive[1], ':');
  write_file(dir.file("ab"), seeded_sheet());
  run = run_program(dir.path, {kProgram, drive + "ab"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, sheet_run_messages(1, 1));
  EXPECT_TRUE(file_exists(dir.file("ab.dc6")));
  write_file(dir.file("F.DC6"), small_font());
  run = run_program(dir.path, {kProgram, drive + "F.DC6"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, font_run_messages(1, 1));
  EXPECT_TRUE(file_exists(dir.file("F.PCX")));
  EXPECT_EQ(others(dir, {"fonts.dc6", "ab", "ab.dc6", "F.DC6", "F.PCX"}),
            std::vector<std::string>{});
}

TEST(WindowsRuns, UnicodeNamesAreReadWrittenAndQuotedInUtf8) {
  // Cyrillic, CJK and a character beyond the Basic Multilingual Plane (two UTF-16 units).
  const std::string base = "\xD1\x88\xD1\x80\xD0\xB8\xD1\x84\xD1\x82 \xE5\xAD\x97 \xF0\x9F\x98\x80";
  ScratchDir dir;
  write_file(dir.file(base + ".dc6"), small_font());
  RunResult run = run_program(dir.path, {kProgram, base + ".dc6"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, font_run_messages(1, 1));
  ASSERT_TRUE(file_exists(dir.file(base + ".pcx")));
  remove_file(dir.file(base + ".dc6"));
  run = run_program(dir.path, {kProgram, base + ".pcx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file(dir.file(base + ".dc6")), small_font());
  // A message quotes the name in UTF-8, as it was given.
  run = run_program(dir.path, {kProgram, base + " missing.pcx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "can't open " + base + " missing.pcx\n");
}

TEST(WindowsRuns, PathsLongerThanMaxPathWork) {
  // Given relative and absolute, both directions; each directory name is 100 characters.
  ScratchDir dir;
  std::string relative;
  for (int i = 0; i < 4; ++i) {
    relative += std::string(100, static_cast<char>('a' + i)) + "\\";
    make_directory(dir.file(relative));
  }
  ASSERT_GT(dir.file(relative).size(), 400u);
  write_file(dir.file(relative + "font.dc6"), small_font());
  RunResult run = run_program(dir.path, {kProgram, relative + "font.dc6"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, font_run_messages(1, 1));
  EXPECT_TRUE(file_exists(dir.file(relative + "font.pcx")));
  remove_file(dir.file(relative + "font.dc6"));
  const std::string absolute = dir.file(relative + "font.pcx");
  run = run_program(dir.path, {kProgram, absolute});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, sheet_run_messages(1, 1));
  EXPECT_EQ(read_file(dir.file(relative + "font.dc6")), small_font());
  EXPECT_EQ(list_dir(dir.file(relative)), (std::vector<std::string>{"font.dc6", "font.pcx"}));
}

TEST(WindowsRuns, FilesAreBinaryAndMessageFilesEndLinesWithLineFeedsAlone) {
  // Pixel values that text mode would change: 0x1A (its end of file), 0x0A and 0x0D.
  Bytes pixels = random_pixels(128 * 256, 43);
  for (std::size_t i = 0; i < pixels.size(); i += 3) {
    pixels[i] = static_cast<std::uint8_t>(i % 2 ? 0x1A : (i % 4 ? 0x0A : 0x0D));
  }
  const Bytes font = font_of_sheet_pixels(pixels, 8, 16);
  ASSERT_NE(std::find(font.begin(), font.end(), 0x1A), font.end());
  ScratchDir dir;
  write_file(dir.file("font.dc6"), font);
  RunResult run = run_program(dir.path, {kProgram, "font.dc6"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(decode_pcx(read_file(dir.file("font.pcx"))).pixels, pixels);
  remove_file(dir.file("font.dc6"));
  run = run_program(dir.path, {kProgram, "font.pcx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file(dir.file("font.dc6")), font);
  // Every line of both message files ends in "\n" alone.
  EXPECT_EQ(read_file(dir.file("stdout.txt")), Bytes(run.out.begin(), run.out.end()));
  EXPECT_EQ(run.out, sheet_run_messages(8, 16));
  run = run_program(dir.path, {kProgram, "x.dc6", "y.pcx"});
  EXPECT_EQ(run.out.find('\r'), std::string::npos);
  run = run_program(dir.path, {kProgram, "gone.dc6"});
  EXPECT_EQ(run.err, "can't open dc6 file \"gone.dc6\"\n");
}

TEST(WindowsRuns, AnOldOutputThatAnotherProgramHoldsOpenIsKept) {
  const struct {
    const char* input;
    Bytes input_bytes;
    const char* output;
    const char* out;
  } cases[] = {
      {"font.pcx", seeded_sheet(), "font.dc6", nullptr},
      {"font.dc6", small_font(), "font.pcx", "making_pcx...ERROR\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    ScratchDir dir;
    write_file(dir.file(c.input), c.input_bytes);
    const Bytes old_output = {1, 2, 3};
    write_file(dir.file(c.output), old_output);
    // Open for reading, shared for reading only: the file can be neither replaced nor deleted.
    const HANDLE held = CreateFileW(windows_path(dir.file(c.output)).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const RunResult run = run_program(dir.path, {kProgram, c.input});
    CloseHandle(held);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out ? std::string(c.out) : sheet_run_messages(1, 1));
    EXPECT_EQ(run.err, std::string("can't write ") + c.output + "\n");
    EXPECT_EQ(read_file(dir.file(c.output)), old_output);
    EXPECT_EQ(others(dir, {c.input, c.output}), std::vector<std::string>{});
  }
}

TEST(WindowsRuns, AnOutputOfOtherBytesKeepsTheOldFileAsBak) {
  // Both directions; an older .bak is replaced; the same bytes again leave the .bak as it is.
  const struct {
    const char* input;
    Bytes input_bytes;
    const char* output;
    std::string out;
  } cases[] = {
      {"font.dc6", small_font(), "font.pcx", font_run_messages(1, 1)},
      {"font.pcx", seeded_sheet(), "font.dc6", sheet_run_messages(1, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    ScratchDir dir;
    const std::string output = c.output;
    write_file(dir.file(c.input), c.input_bytes);
    write_file(dir.file(c.output), Bytes{1, 2, 3});
    write_file(dir.file(output + ".bak"), Bytes{4});
    RunResult run = run_program(dir.path, {kProgram, c.input});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "the old " + output + " is kept as " + output + ".bak\n");
    EXPECT_EQ(read_file(dir.file(output + ".bak")), (Bytes{1, 2, 3}));
    const Bytes written = read_file(dir.file(c.output));
    run = run_program(dir.path, {kProgram, c.input});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(read_file(dir.file(c.output)), written);
    EXPECT_EQ(read_file(dir.file(output + ".bak")), (Bytes{1, 2, 3}));
    EXPECT_EQ(others(dir, {c.input, c.output, output + ".bak"}), std::vector<std::string>{});
  }
}

TEST(WindowsRuns, AnOutputIsRefusedWhenItIsTheInput) {
  // Windows' file systems ignore case: A.DC6.Pcx gives the output name A.DC6.pcx, which is
  // the input itself. A hard link is another name of the input too.
  ScratchDir dir;
  const Bytes font = small_font();
  write_file(dir.file("A.DC6.Pcx"), font);
  RunResult run = run_program(dir.path, {kProgram, "A.DC6.Pcx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "can't write A.DC6.pcx: it is the input file\n");
  EXPECT_EQ(read_file(dir.file("A.DC6.Pcx")), font);
  EXPECT_EQ(others(dir, {"A.DC6.Pcx"}), std::vector<std::string>{});

  write_file(dir.file("sheet.pcx"), seeded_sheet());
  ASSERT_TRUE(CreateHardLinkW(windows_path(dir.file("sheet.dc6")).c_str(),
                              windows_path(dir.file("sheet.pcx")).c_str(), nullptr));
  run = run_program(dir.path, {kProgram, "sheet.pcx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "can't write sheet.dc6: it is the input file\n");
  EXPECT_EQ(read_file(dir.file("sheet.pcx")), seeded_sheet());

  // Another file of the output's name is replaced as always.
  write_file(dir.file("other.pcx"), seeded_sheet());
  write_file(dir.file("other.dc6"), Bytes{9});
  run = run_program(dir.path, {kProgram, "other.pcx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file(dir.file("other.dc6")), small_font(41));
}

TEST(WindowsRuns, AnOutputNameTakenByADirectoryChangesNothing) {
  ScratchDir dir;
  write_file(dir.file("font.pcx"), seeded_sheet());
  make_directory(dir.file("font.dc6"));
  write_file(dir.file("font.dc6\\kept"), Bytes{1, 2, 3});
  const RunResult run = run_program(dir.path, {kProgram, "font.pcx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "can't write font.dc6\n");
  EXPECT_EQ(list_dir(dir.file("font.dc6")), std::vector<std::string>{"kept"});
  EXPECT_EQ(others(dir, {"font.pcx", "font.dc6"}), std::vector<std::string>{});
}

TEST(WindowsRuns, InputsThatAreNotFilesAreNotRead) {
  ScratchDir dir;
  make_directory(dir.file("folder.dc6"));
  make_directory(dir.file("folder.pcx"));
  // Device names: NUL is everywhere, in every directory, and is not a file to read.
  const struct {
    const char* name;
    const char* out;
    const char* err;
  } cases[] = {
      {"folder.dc6", "", "can't open dc6 file \"folder.dc6\"\n"},
      {"folder.pcx", "can't open folder.pcx\n", ""},
      {"NUL", "can't open NUL\n", ""},
      {"\\\\.\\NUL", "can't open \\\\.\\NUL\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = run_program(dir.path, {kProgram, c.name});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(WindowsRuns, QuotesWildcardsAndResponseFilesMakeTheArguments) {
  ScratchDir dir;
  write_file(dir.file("my font.dc6"), small_font());
  make_directory(dir.file("sheets"));
  write_file(dir.file("sheets\\one.pcx"), seeded_sheet());
  write_file(dir.file("sheets\\two.pcx"), seeded_sheet(44));
  write_file(dir.file("list.txt"), Bytes{'"', 's', 'h', 'e', 'e', 't', 's', '\\', 'o', 'n', 'e',
                                         '.', 'p', 'c', 'x', '"', '\r', '\n'});
  const std::string nested = "@list.txt\n";
  write_file(dir.file("nested.txt"), Bytes(nested.begin(), nested.end()));
  // What PowerShell 5's `"sheets\one.pcx" > powershell.txt` writes: UTF-16, little-endian,
  // after its byte order mark.
  Bytes utf16 = {0xFF, 0xFE};
  for (const char c : std::string("sheets\\one.pcx\r\n")) {
    utf16.push_back(static_cast<std::uint8_t>(c));
    utf16.push_back(0);
  }
  write_file(dir.file("powershell.txt"), utf16);
  const std::string usage =
      "\n=== DEDEVUZ === dc6 font <-> pcx glyph sheet ===\n\n   syntaxe : dedevuz <filename>\n";
  const struct {
    const char* arguments;
    int status;
    std::string out;
    const char* written;  // a file the run writes, or null
  } cases[] = {
      {"\"my font.dc6\"", 0, font_run_messages(1, 1), "my font.pcx"},
      {"my font.dc6", 1, "my:\ncan't open my\nfont.dc6:\n", nullptr},  // two words
      {"my*.dc6", 0, font_run_messages(1, 1), "my font.pcx"},          // the one match
      {"M?\" \"FONT.DC6", 0, font_run_messages(1, 1), "my font.pcx"},  // any case
      {"sheets\\*.pcx", 0,
       "sheets\\one.pcx:\n" + sheet_run_messages(1, 1) + "sheets\\two.pcx:\n" +
           sheet_run_messages(1, 1),
       "sheets\\two.dc6"},                 // two matches, each converted
      {"--by-colour", 0, usage, nullptr},  // options alone
      {"sheets\\o*.pcx", 0, sheet_run_messages(1, 1), "sheets\\one.dc6"},
      {"none*.pcx", 1, "can't open none*.pcx\n", nullptr},  // no match: as it is
      {"@list.txt", 0, sheet_run_messages(1, 1), "sheets\\one.dc6"},
      {"@powershell.txt", 0, sheet_run_messages(1, 1), "sheets\\one.dc6"},
      {"@nested.txt", 1, "can't open @list.txt\n", nullptr},  // read once, not again
      {"@missing.txt", 1, "can't open @missing.txt\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    if (c.written) remove_file(dir.file(c.written));
    const RunResult run = run_line(dir, c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    if (c.written) {
      EXPECT_TRUE(file_exists(dir.file(c.written)));
    }
  }
  // A sheet whose name begins with '@' and names no text file: a name.
  write_file(dir.file("@sheet.pcx"), seeded_sheet());
  write_file(dir.file("sheet.pcx"), seeded_sheet());  // a PCX file is no response file
  const RunResult run = run_line(dir, "@sheet.pcx");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(file_exists(dir.file("@sheet.dc6")));
}

TEST(WindowsRuns, WildcardsAndResponseFilesFeedSeveralNamesAndOptions) {
  // The words after expansion are read as any command line's: names in order, options
  // anywhere, "--" included, from a response file as from the command line.
  ScratchDir dir;
  write_file(dir.file("a.dc6"), small_font(51));
  write_file(dir.file("B.DC6"), small_font(52));
  write_file(dir.file("c.pcx"), seeded_sheet(53));
  write_file(dir.file("--d.pcx"), seeded_sheet(54));
  write_file(dir.file("pal.dat"), read_file(DEDEVUZ_SOURCE_DIR "/data/act1.dat"));
  const std::string list = "--palette pal.dat\r\n\"c.pcx\"\r\n-- --d.pcx\r\n";
  write_file(dir.file("list.txt"), Bytes(list.begin(), list.end()));
  const std::string font = font_run_messages(1, 1);
  const std::string sheet = sheet_run_messages(1, 1);
  const struct {
    const char* arguments;
    int status;
    std::string out;
    std::string err;
    std::vector<std::string> written;
  } cases[] = {
      // Sorted by name whatever the case: a.dc6 before B.DC6.
      {"*.dc6", 0, "a.dc6:\n" + font + "B.DC6:\n" + font, "", {"a.pcx", "B.PCX"}},
      // A file the pattern finds is a name, even one that begins with "--".
      {"--by-colour *.pcx *.dc6",
       0,
       ".\\--d.pcx:\n" + sheet + "c.pcx:\n" + sheet + "a.dc6:\n" + font + "B.DC6:\n" + font,
       "",
       {"--d.dc6", "c.dc6", "a.pcx", "B.PCX"}},
      {"@list.txt a.dc6",
       0,
       "c.pcx:\n" + sheet + "--d.pcx:\n" + sheet + "a.dc6:\n" + font,
       "",
       {"c.dc6", "--d.dc6", "a.pcx"}},
      {"*.dc6 --frob", 1, usage_text(), "unknown option --frob\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    for (const char* output : {"a.pcx", "B.PCX", "c.dc6", "--d.dc6"}) remove_file(dir.file(output));
    const RunResult run = run_line(dir, c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    for (const std::string& written : c.written) EXPECT_TRUE(file_exists(dir.file(written)));
    EXPECT_EQ(others(dir, {"a.dc6", "B.DC6", "c.pcx", "--d.pcx", "pal.dat", "list.txt", "a.pcx",
                           "B.PCX", "c.dc6", "--d.dc6"}),
              std::vector<std::string>{});
  }
}

TEST(WindowsRuns, FontsDroppedOnTheProgramAreEachConverted) {
  // Explorer gives every file dropped, each a full path in quotes.
  ScratchDir dir;
  make_directory(dir.file("My Fonts"));
  make_directory(dir.file("elsewhere"));
  write_file(dir.file("My Fonts\\Font16.DC6"), small_font(55));
  write_file(dir.file("My Fonts\\Sheet.pcx"), seeded_sheet(56));
  const std::string font = dir.file("My Fonts\\Font16.DC6");
  const std::string sheet = dir.file("My Fonts\\Sheet.pcx");
  const std::string line = "\"" + std::string(kProgram) + "\" \"" + font + "\" \"" + sheet + "\"";
  RunOptions options;
  options.command_line = line.c_str();
  const RunResult run = run_program(dir.file("elsewhere"), {}, kProgram, options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            font + ":\n" + font_run_messages(1, 1) + sheet + ":\n" + sheet_run_messages(1, 1));
  EXPECT_TRUE(file_exists(dir.file("My Fonts\\Font16.pcx")));
  EXPECT_EQ(read_file(dir.file("My Fonts\\Sheet.dc6")), small_font(56));
  EXPECT_EQ(list_dir(dir.file("elsewhere")), kMessageFiles);
}

TEST(WindowsRuns, AFontDroppedOnTheProgramIsConverted) {
  // Explorer starts the program with the full path of the program and of the file, each in
  // quotes, in a current directory of its own choosing.
  ScratchDir dir;
  make_directory(dir.file("My Fonts"));
  make_directory(dir.file("elsewhere"));
  write_file(dir.file("My Fonts\\Font16.DC6"), small_font());
  const std::string line =
      "\"" + std::string(kProgram) + "\" \"" + dir.file("My Fonts\\Font16.DC6") + "\"";
  RunOptions options;
  options.command_line = line.c_str();
  const RunResult run = run_program(dir.file("elsewhere"), {}, kProgram, options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, font_run_messages(1, 1));
  EXPECT_TRUE(file_exists(dir.file("My Fonts\\Font16.pcx")));
  EXPECT_EQ(list_dir(dir.file("elsewhere")), kMessageFiles);
}

// How a run on a console of its own is given its standard streams: all three the console (as
// Explorer gives them), or one of them a pipe or a file (as a program that starts it may).
enum class OwnConsoleStreams { console, input_pipe, input_file, output_file, error_pipe };

struct OwnConsoleRun {
  int status = -1;
  bool timed_out = false;  // still there at the deadline, and ended
  // The report was shown, and the run was still there a while after it, and after Shift alone
  // was pressed; it then ended on a key.
  bool waited = false;
  bool ended_by_shift = false;
  std::vector<std::wstring> rows;  // the console's once the report was shown
  std::string screen;              // the same as text (text_of)
  std::string out_while_waiting;   // stdout.txt while the report waited for a key
  std::string inherited;           // what reached the output file or the error pipe given
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr char kPrompt[] = "Press a key to close this window.";

// The rows of the console this process is attached to, above the cursor's, each as wide as
// the console.
std::vector<std::wstring> console_rows() {
  std::vector<std::wstring> rows;
  const HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (out == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out, &info)) {
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    return rows;
  }
  const std::size_t width = static_cast<std::size_t>(info.dwSize.X);
  const std::size_t count = static_cast<std::size_t>(info.dwCursorPosition.Y);
  std::wstring cells(width * count, L' ');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(out, &cells[0], static_cast<DWORD>(cells.size()), COORD{0, 0}, &read);
  CloseHandle(out);
  for (std::size_t row = 0; row < count; ++row) rows.push_back(cells.substr(row * width, width));
  return rows;
}

// The rows as text: each less its trailing spaces, one line each.
std::string text_of(const std::vector<std::wstring>& rows) {
  std::string text;
  for (std::wstring row : rows) {
    row.erase(row.find_last_not_of(L' ') + 1);
    text += utf8_from_wide(row) + "\n";
  }
  return text;
}

// The rows a console `width` columns wide shows for `text` (lines ending in "\n") written from
// its first row: a line longer than a row goes on in the next. After a line that fills its
// last row exactly, the cursor waits at that row's end (`delayed_wrap`, as Wine's console
// does), or goes on to the next row, which the line end then leaves empty.
std::vector<std::wstring> rows_for(const std::string& text, std::size_t width, bool delayed_wrap) {
  std::vector<std::wstring> rows;
  std::wstring row;
  for (const wchar_t c : wide_from_utf8(text)) {
    if (c == L'\n') {
      rows.push_back(row + std::wstring(width - row.size(), L' '));
      row.clear();
      continue;
    }
    if (row.size() == width) {
      rows.push_back(row);
      row.clear();
    }
    row += c;
    if (!delayed_wrap && row.size() == width) {
      rows.push_back(row);
      row.clear();
    }
  }
  return rows;
}

// Whether the run's console showed exactly `text`, however its lines wrap.
::testing::AssertionResult console_showed(const std::vector<std::wstring>& rows,
                                          const std::string& text) {
  const std::size_t width = rows.empty() ? 0 : rows[0].size();
  if (width > 0 && (rows == rows_for(text, width, true) || rows == rows_for(text, width, false))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the console showed\n"
                                       << text_of(rows) << "instead of\n"
                                       << text;
}

void press(const HANDLE input, WORD key, wchar_t character) {
  INPUT_RECORD records[2] = {};
  for (int i = 0; i < 2; ++i) {
    records[i].EventType = KEY_EVENT;
    records[i].Event.KeyEvent.bKeyDown = i == 0;
    records[i].Event.KeyEvent.wRepeatCount = 1;
    records[i].Event.KeyEvent.wVirtualKeyCode = key;
    records[i].Event.KeyEvent.uChar.UnicodeChar = character;
  }
  DWORD written = 0;
  WriteConsoleInputW(input, records, 2, &written);
}

bool still_running(const HANDLE process, DWORD milliseconds) {
  return WaitForSingleObject(process, milliseconds) == WAIT_TIMEOUT;
}

// Runs `command_line` in `cwd` as Explorer starts a program: with a console of its own that
// nothing else is attached to. Under Wine, with no display, a console with a window cannot be
// made; one without (CREATE_NO_WINDOW) is the same to the program: its streams are that
// console, and the run is its only process. Once the message files exist (the run has looked
// at its console by then), the test attaches to that console, reads what it shows, and types.
OwnConsoleRun run_on_own_console(const std::string& cwd, const std::string& command_line,
                                 OwnConsoleStreams streams = OwnConsoleStreams::console) {
  OwnConsoleRun result;
  // stderr.txt, made anew, tells that the run has looked at its console.
  remove_file(cwd + "\\stderr.txt");
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  HANDLE pipe_read = nullptr;
  HANDLE pipe_write = nullptr;
  HANDLE file = nullptr;
  if (streams != OwnConsoleStreams::console) {
    // The streams not given are the new console's.
    startup.dwFlags = STARTF_USESTDHANDLES;
    if (streams == OwnConsoleStreams::input_pipe || streams == OwnConsoleStreams::error_pipe) {
      CreatePipe(&pipe_read, &pipe_write, &inherit, 0);
    }
    if (streams == OwnConsoleStreams::input_file) {
      write_file(cwd + "\\input.txt", Bytes{'y', '\r', '\n'});
      file = CreateFileW(windows_path(cwd + "\\input.txt").c_str(), GENERIC_READ, kShareAll,
                         &inherit, OPEN_EXISTING, 0, nullptr);
    }
    if (streams == OwnConsoleStreams::output_file) {
      file = CreateFileW(windows_path(cwd + "\\inherited.txt").c_str(), GENERIC_WRITE, kShareAll,
                         &inherit, CREATE_ALWAYS, 0, nullptr);
    }
    if (streams == OwnConsoleStreams::input_pipe) startup.hStdInput = pipe_read;
    if (streams == OwnConsoleStreams::input_file) startup.hStdInput = file;
    if (streams == OwnConsoleStreams::output_file) startup.hStdOutput = file;
    if (streams == OwnConsoleStreams::error_pipe) startup.hStdError = pipe_write;
  }
  std::wstring line = wide_from_utf8(command_line);
  PROCESS_INFORMATION process = {};
  const bool started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                      nullptr, windows_path(cwd).c_str(), &startup, &process);
  // Only the run holds the ends it was given; the test keeps the pipe's other end open, so
  // that a run reading its input would wait on it.
  HANDLE& given_end = streams == OwnConsoleStreams::input_pipe ? pipe_read : pipe_write;
  if (given_end != nullptr) CloseHandle(given_end);
  given_end = nullptr;
  if (file != nullptr) CloseHandle(file);
  if (!started) return result;

  const DWORD deadline = GetTickCount() + 30000;
  const auto before_deadline = [deadline]() {
    return static_cast<LONG>(deadline - GetTickCount()) > 0;
  };
  while (before_deadline() && still_running(process.hProcess, 10) &&
         !file_exists(cwd + "\\stderr.txt")) {
  }
  FreeConsole();  // a process is attached to one console at most
  if (still_running(process.hProcess, 0) && AttachConsole(process.dwProcessId)) {
    while (before_deadline() && still_running(process.hProcess, 10) &&
           text_of(console_rows()).find(kPrompt) == std::string::npos) {
    }
    result.rows = console_rows();
    result.screen = text_of(result.rows);
    if (result.screen.find(kPrompt) != std::string::npos && still_running(process.hProcess, 500)) {
      result.out_while_waiting = read_text(cwd + "\\stdout.txt");
      const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
      press(input, VK_SHIFT, L'\0');
      result.ended_by_shift = !still_running(process.hProcess, 500);
      press(input, 'X', L'x');
      CloseHandle(input);
      result.waited = !result.ended_by_shift;
    }
    FreeConsole();
  }
  if (WaitForSingleObject(process.hProcess, 30000) == WAIT_TIMEOUT) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    result.timed_out = true;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  result.status = static_cast<int>(code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (streams == OwnConsoleStreams::output_file)
    result.inherited = read_text(cwd + "\\inherited.txt");
  if (streams == OwnConsoleStreams::error_pipe) {
    DWORD available = 0;
    PeekNamedPipe(pipe_read, nullptr, 0, nullptr, &available, nullptr);
    result.inherited.assign(available, '?');
  }
  if (pipe_read != nullptr) CloseHandle(pipe_read);
  if (pipe_write != nullptr) CloseHandle(pipe_write);
  return result;
}

// The console tests attach to the run's console, and so leave their own for the time: where
// the test's output is a console, it would be lost.
bool test_output_is_a_console() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

std::string quoted_program() { return "\"" + std::string(kProgram) + "\""; }

TEST(WindowsRuns, ARunOnAConsoleOfItsOwnShowsWhatItDidAndWaitsForAKey) {
  if (test_output_is_a_console()) GTEST_SKIP() << "the test's output must be a file or a pipe";
  // A font dropped on the program: its full path, a current directory of Explorer's choosing.
  ScratchDir dir;
  make_directory(dir.file("My Fonts"));
  make_directory(dir.file("elsewhere"));
  write_file(dir.file("My Fonts\\Font16.DC6"), small_font());
  OwnConsoleRun run = run_on_own_console(
      dir.file("elsewhere"), quoted_program() + " \"" + dir.file("My Fonts\\Font16.DC6") + "\"");
  EXPECT_TRUE(run.waited);
  EXPECT_FALSE(run.ended_by_shift);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(console_showed(
      run.rows, "dedevuz wrote into " + dir.file("elsewhere\\stdout.txt") + ":\n    " +
                    font_run_messages(1, 1) + dir.file("elsewhere\\stderr.txt") + " is empty.\n" +
                    "Written: " + dir.file("My Fonts\\Font16.PCX") + "\n\n" + kPrompt + "\n"));
  // The message files are complete while the report waits.
  EXPECT_EQ(run.out_while_waiting, font_run_messages(1, 1));
  EXPECT_TRUE(file_exists(dir.file("My Fonts\\Font16.pcx")));

  // A double-click: no file named; the usage, and how to use the program from Explorer.
  run = run_on_own_console(dir.path, quoted_program());
  EXPECT_TRUE(run.waited);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.screen.find("    === DEDEVUZ === dc6 font <-> pcx glyph sheet ===\n"),
            std::string::npos)
      << run.screen;
  EXPECT_NE(
      run.screen.find("To convert files, drop one or several on dedevuz.exe; each is converted:\n"),
      std::string::npos)
      << run.screen;
  EXPECT_EQ(
      read_text(dir.file("stdout.txt")),
      "\n=== DEDEVUZ === dc6 font <-> pcx glyph sheet ===\n\n   syntaxe : dedevuz <filename>\n");

  // A sheet refused: its message, and nothing written.
  write_file(dir.file("bad.pcx"), make_pcx(17, 16, random_pixels(17 * 16, 5)));
  run = run_on_own_console(dir.path, quoted_program() + " bad.pcx");
  EXPECT_TRUE(run.waited);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.screen.find("    bad.pcx is not a good .pcx Font"), std::string::npos)
      << run.screen;
  EXPECT_NE(run.screen.find("No file was converted.\n"), std::string::npos) << run.screen;
}

TEST(WindowsRuns, MessagesThatReachedTheConsoleAreNotShownTwice) {
  if (test_output_is_a_console()) GTEST_SKIP() << "the test's output must be a file or a pipe";
  // A directory in stdout.txt's place: its messages go to the console, once.
  ScratchDir dir;
  make_directory(dir.file("stdout.txt"));
  write_file(dir.file("font.pcx"), seeded_sheet());
  const OwnConsoleRun run = run_on_own_console(dir.path, quoted_program() + " font.pcx");
  EXPECT_TRUE(run.waited);
  EXPECT_EQ(run.status, 0);
  // The messages once, where the stream left them, then the report.
  EXPECT_TRUE(console_showed(
      run.rows,
      "dedevuz: can't write stdout.txt (Is a directory); messages "
      "follow here\n" +
          sheet_run_messages(1, 1) + "\n" + "Nothing was written into " + dir.file("stdout.txt") +
          "; its messages are above.\n" + dir.file("stderr.txt") +
          " is empty.\nWritten: " + dir.file("font.dc6") + "\n\n" + kPrompt + "\n"));
  EXPECT_TRUE(file_exists(dir.file("font.dc6")));
}

TEST(WindowsRuns, ARunWhoseStreamsAPipeOrAFileTakesOrThatSharesItsConsoleNeverWaits) {
  if (test_output_is_a_console()) GTEST_SKIP() << "the test's output must be a file or a pipe";
  const struct {
    const char* what;
    OwnConsoleStreams streams;
    bool through_cmd;  // started by cmd on the console: two processes on it
  } cases[] = {
      {"input a pipe", OwnConsoleStreams::input_pipe, false},
      {"input a file", OwnConsoleStreams::input_file, false},
      {"output a file", OwnConsoleStreams::output_file, false},
      {"error a pipe", OwnConsoleStreams::error_pipe, false},
      {"started by cmd, every stream the console", OwnConsoleStreams::console, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    write_file(dir.file("font.dc6"), small_font());
    const std::string line = c.through_cmd ? "cmd.exe /c \"" + quoted_program() + " font.dc6\""
                                           : quoted_program() + " font.dc6";
    const OwnConsoleRun run = run_on_own_console(dir.path, line, c.streams);
    EXPECT_FALSE(run.waited);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.screen.find(kPrompt), std::string::npos) << run.screen;
    EXPECT_EQ(read_text(dir.file("stdout.txt")), font_run_messages(1, 1));
    EXPECT_EQ(run.inherited, "");  // nothing on the output or error the run was given
  }
}

TEST(WindowsRuns, ThePaletteIsBesideTheExecutableAndQuotedAsWindowsWritesIt) {
  ScratchDir dir;
  const std::string program = install_program_copy(dir, {});
  write_file(dir.file("font.dc6"), small_font());
  write_file(dir.file("act1.dat"),
             Bytes(kPaletteBytes, 0x80));  // in the current directory: not taken
  const RunResult run = run_program(dir.path, {program, "font.dc6"}, program);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "can't open palette file \"" + dir.file("bin\\act1.dat") + "\"\n");
  EXPECT_EQ(dir.file("bin\\act1.dat").find('/'), std::string::npos);
}

TEST(WindowsRuns, AMessageFileThatCannotBeMadeLeavesItsMessagesOnTheConsole) {
  // A directory in stdout.txt's place: its messages go where the program's standard output
  // went (here NUL), and stderr.txt is written as always.
  ScratchDir dir;
  make_directory(dir.file("stdout.txt"));
  write_file(dir.file("font.pcx"), seeded_sheet());
  const RunResult run = run_program(dir.path, {kProgram, "font.pcx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "<not a regular file>");
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(file_exists(dir.file("font.dc6")));
}

TEST(WindowsRuns, AMessageFileThatIsASecondNameOfAnotherIsMadeAnew) {
  // stdout.txt a hard link to the user's notes: the notes keep their bytes, and stdout.txt is
  // a file of its own with the run's messages. (Links and FIFOs of the file system in a message
  // file's place are tried under Wine by scripts/test-windows.sh.)
  ScratchDir dir;
  write_file(dir.file("notes.txt"), Bytes{'k', 'e', 'e', 'p', '\n'});
  ASSERT_TRUE(CreateHardLinkW(windows_path(dir.file("stdout.txt")).c_str(),
                              windows_path(dir.file("notes.txt")).c_str(), nullptr));
  write_file(dir.file("font.pcx"), seeded_sheet());
  const RunResult run = run_program(dir.path, {kProgram, "font.pcx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, sheet_run_messages(1, 1));
  EXPECT_EQ(read_file(dir.file("notes.txt")), (Bytes{'k', 'e', 'e', 'p', '\n'}));
}

TEST(WindowsRuns, AWidthTableIsFoundInAnyCase) {
  // Where case is ignored, font16.tbl is the table FONT16.DC6 has (FONT16.TBL), and the way
  // back writes over that one file.
  PlainTable plain = known_table(1);
  for (PlainRecord& r : plain.records) r.width = 1;
  const Bytes table = plain_table_bytes(plain);
  ScratchDir dir;
  write_file(dir.file("FONT16.DC6"), small_font());
  write_file(dir.file("font16.tbl"), table);
  RunResult run = run_program(dir.path, {kProgram, "FONT16.DC6"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            font_run_messages(1, 1) + "width table FONT16.TBL written as FONT16.TBL.TXT\n");
  EXPECT_EQ(run.err, "");
  remove_file(dir.file("FONT16.DC6"));
  run = run_program(dir.path, {kProgram, "FONT16.PCX"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            sheet_run_messages(1, 1) + "width table FONT16.TBL written from FONT16.TBL.TXT\n");
  EXPECT_EQ(read_file(dir.file("font16.tbl")), table);
  std::vector<std::string> names = list_dir(dir.path);
  // The table keeps one name, of either spelling.
  for (std::string& name : names) {
    for (char& c : name) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"FONT16.DC6", "FONT16.PCX", "FONT16.TBL",
                                             "FONT16.TBL.TXT", "STDERR.TXT", "STDOUT.TXT"}));
}

TEST(WindowsFiles, OnlyACommittedFileTakesItsName) {
  ScratchDir dir;
  write_file(dir.file("out.pcx"), Bytes{1, 2, 3});
  {
    OutputFile abandoned;
    ASSERT_TRUE(open_output_file(dir.file("out.pcx"), abandoned));
    const std::uint8_t byte = 5;
    ASSERT_TRUE(write_output_bytes(abandoned, &byte, 1));
    EXPECT_EQ(list_dir(dir.path).size(), 2u);
  }
  EXPECT_EQ(list_dir(dir.path), std::vector<std::string>{"out.pcx"});
  EXPECT_EQ(read_file(dir.file("out.pcx")), (Bytes{1, 2, 3}));
  OutputFile file;
  ASSERT_TRUE(open_output_file(dir.file("out.pcx"), file));
  const std::uint8_t bytes[] = {4, 5, 0x1A, '\n'};
  ASSERT_TRUE(write_output_bytes(file, bytes, 4));
  ASSERT_EQ(commit_output_file(file), OutputCommit::written_old_kept);
  EXPECT_EQ(list_dir(dir.path), (std::vector<std::string>{"out.pcx", "out.pcx.bak"}));
  EXPECT_EQ(read_file(dir.file("out.pcx")), (Bytes{4, 5, 0x1A, '\n'}));
  EXPECT_EQ(read_file(dir.file("out.pcx.bak")), (Bytes{1, 2, 3}));
}

TEST(WindowsFiles, SizesBeyond4GiBAreMeasured) {
  // A sparse file of 5 GiB and 3 bytes: a 32-bit size would see 3 bytes.
  ScratchDir dir;
  const std::string path = dir.file("big.dc6");
  const HANDLE file = CreateFileW(windows_path(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD ignored = 0;
  DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
  LARGE_INTEGER end;
  end.QuadPart = (FileSize{5} << 30) + 3;
  ASSERT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(file));
  CloseHandle(file);
  FileSize size = 0;
  const int fd = open_regular_file(path, size);
  ASSERT_GE(fd, 0);
  close_descriptor(fd);
  EXPECT_EQ(size, end.QuadPart);
}

}  // namespace

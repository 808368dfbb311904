// Runs whose output cannot be written, would land on the input, or replaces an older file:
// both directions, with the exact messages and status, every file that was there before byte
// for byte as it was when the run fails, and no temporary file left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

// Every entry under `root` (message files at the top excluded): a file's bytes, "<dir>", or a
// symbolic link's target.
using Snapshot = std::map<std::string, std::string>;

void add_to_snapshot(const std::string& root, const std::string& relative, Snapshot& out) {
  for (const std::string& name : list_dir(root + "/" + relative)) {
    const std::string rel = relative.empty() ? name : relative + "/" + name;
    if (relative.empty() && (name == "stdout.txt" || name == "stderr.txt")) continue;
    const std::string path = root + "/" + rel;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISLNK(info.st_mode)) {
      char target[4096];
      const ssize_t n = readlink(path.c_str(), target, sizeof target);
      out[rel] = "<link> " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0);
    } else if (S_ISDIR(info.st_mode)) {
      out[rel] = "<dir>";
      add_to_snapshot(root, rel, out);
    } else {
      const Bytes b = read_file(path);
      out[rel] = std::string(b.begin(), b.end());
    }
  }
}

Snapshot snapshot(const std::string& root) {
  Snapshot s;
  add_to_snapshot(root, "", s);
  return s;
}

// A font that is not small_sheet()'s font, and another sheet.
Bytes other_font() {
  GlyphSheetPtr sheet = make_bitmap(16, 16, random_pixels(256, 32));
  return font_bytes_of(sheet.get(), 1, 1);
}
Bytes other_sheet() { return make_pcx(16, 16, random_pixels(256, 33)); }

const std::string kSheetMessages = sheet_run_messages(1, 1);

// Takes every free block of the file system that holds `dir`.
void fill_up(const std::string& dir) {
  const int fd = open((dir + "/filler").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  const std::vector<char> block(4096, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  while (write(fd, block.data(), 1) > 0) {
  }
  close(fd);
}

struct FullDiskCase {
  const char* input;
  Bytes input_bytes;
  const char* old_output;  // a file already under the output name, or null
  Bytes old_output_bytes;
  std::string out;
  std::string err;
  bool fill = true;  // take every free block first; otherwise the disk fills during the write
  bool png = false;  // --png
};

TEST(FailurePaths, AFullDiskKeepsTheOldOutputAndLeavesNothingBehind) {
  const Bytes font = other_font();
  // 1 KiB of font whose empty 128 x 128 cells make a sheet of 266 KB as PCX: the disk runs
  // out after some of its blocks have been written.
  const Bytes empty_cells = one_frame_font(128, 128);
  const FullDiskCase cases[] = {
      {"font.pcx", small_sheet(), "font.dc6", other_font(), kSheetMessages,
       "can't write disk/font.dc6\n"},
      {"font.pcx", small_sheet(), nullptr, {}, kSheetMessages, "can't write disk/font.dc6\n"},
      {"font.dc6", font, "font.pcx", other_sheet(), "making_pcx...ERROR\n",
       "can't write disk/font.pcx\n"},
      {"font.dc6", font, nullptr, {}, "making_pcx...ERROR\n", "can't write disk/font.pcx\n"},
      {"empty.dc6", empty_cells, "empty.pcx", other_sheet(), "making_pcx...ERROR\n",
       "can't write disk/empty.pcx\n", false},
      {"font.dc6", font, "font.png", other_sheet(), "making_png...ERROR\n",
       "can't write disk/font.png\n", true, true},
      {"font.dc6",
       font,
       nullptr,
       {},
       "making_png...ERROR\n",
       "can't write disk/font.png\n",
       true,
       true},
  };
  for (const FullDiskCase& c : cases) {
    SCOPED_TRACE(std::string(c.input) + (c.old_output ? " over an old output" : ""));
    ScratchDir dir;
    TmpfsDisk disk(dir.file("disk"), "64k");
    if (!disk.mounted) {
      std::printf("skipped: %s\n", disk.why_not.c_str());
      GTEST_SKIP() << disk.why_not;
    }
    write_file(disk.path + "/" + c.input, c.input_bytes);
    if (c.old_output) write_file(disk.path + "/" + c.old_output, c.old_output_bytes);
    if (c.fill) fill_up(disk.path);
    const Snapshot before = snapshot(dir.path);

    // The messages go to the current directory, off the full disk.
    std::vector<std::string> args = {kProgram, std::string("disk/") + c.input};
    if (c.png) args.insert(args.begin() + 1, "--png");
    const RunResult run = run_program(dir.path, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(snapshot(dir.path), before);
  }
}

struct BlockedOutputCase {
  const char* input;
  Bytes input_bytes;
  const char* blocker;  // a directory under the output name, holding one file
  std::string out;
  std::string err;
};

TEST(FailurePaths, AnOutputNameTakenByADirectoryChangesNothing) {
  const BlockedOutputCase cases[] = {
      {"font.pcx", small_sheet(), "font.dc6", kSheetMessages, "can't write font.dc6\n"},
      {"font.dc6", other_font(), "font.pcx", "making_pcx...ERROR\n", "can't write font.pcx\n"},
  };
  for (const BlockedOutputCase& c : cases) {
    SCOPED_TRACE(c.input);
    ScratchDir dir;
    write_file(dir.file(c.input), c.input_bytes);
    mkdir(dir.file(c.blocker).c_str(), 0755);
    write_file(dir.file(c.blocker) + "/kept", Bytes{1, 2, 3});
    const Snapshot before = snapshot(dir.path);
    const RunResult run = run_program(dir.path, {kProgram, c.input});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(snapshot(dir.path), before);
  }
}

const char* const kFuseKinds[] = {"exfat", "fat"};

// Where a case runs: the scratch directory itself when `kind` is null, else a disk of that
// kind mounted in it (kept in `disk`); empty, with the case said to be skipped, where that
// disk cannot be had.
std::string case_directory(const ScratchDir& dir, const char* kind, const std::string& what,
                           std::unique_ptr<FuseDisk>& disk) {
  if (kind == nullptr) return dir.path;
  disk.reset(new FuseDisk(dir, kind));
  if (!disk->mounted) {
    std::printf("skipped %s on %s: %s\n", what.c_str(), kind, disk->why_not.c_str());
    return "";
  }
  return disk->path;
}

// What else leads to the input's file, or lies under the output's name.
enum class Alias { none, hard_link, symbolic_link, other_file };

struct SameFileCase {
  const char* what;
  const char* disk;  // "exfat" or "fat": made on such a file system; null: in the scratch dir
  const char* input;
  Bytes input_bytes;
  const char* alias;  // the name made by `how`, or null
  Alias how;
  const char* output;
};

TEST(FailurePaths, AnOutputIsRefusedExactlyWhenItIsTheInput) {
  // Whenever the output's name leads to the input, writing it would destroy the input.
  const SameFileCase cases[] = {
      // "a.dc6.pcx" names a font (it contains ".dc6") whose sheet would be called a.dc6.pcx.
      {"the same name", nullptr, "a.dc6.pcx", other_font(), nullptr, Alias::none, "a.dc6.pcx"},
      {"a hard link, font to sheet", nullptr, "font.dc6", other_font(), "font.pcx",
       Alias::hard_link, "font.pcx"},
      {"a hard link, sheet to font", nullptr, "font.pcx", small_sheet(), "font.dc6",
       Alias::hard_link, "font.dc6"},
      {"a symbolic link, font to sheet", nullptr, "font.dc6", other_font(), "font.pcx",
       Alias::symbolic_link, "font.pcx"},
      {"a symbolic link, sheet to font", nullptr, "font.pcx", small_sheet(), "font.dc6",
       Alias::symbolic_link, "font.dc6"},
      // A.DC6.PCX names a font whose sheet is A.DC6.PCX itself; A.DC6.Pcx one whose sheet,
      // A.DC6.pcx, is the same entry where case is ignored.
      {"the same name in upper case", nullptr, "A.DC6.PCX", other_font(), nullptr, Alias::none,
       "A.DC6.PCX"},
      {"another spelling on exFAT", "exfat", "A.DC6.Pcx", other_font(), nullptr, Alias::none,
       "A.DC6.pcx"},
      {"another spelling on FAT", "fat", "A.DC6.Pcx", other_font(), nullptr, Alias::none,
       "A.DC6.pcx"},
      // Where case counts, A.DC6.pcx beside the font A.DC6.Pcx is a file of its own: replaced.
      {"another spelling where case counts, kept as .bak", nullptr, "A.DC6.Pcx", other_font(),
       "A.DC6.pcx", Alias::other_file, "A.DC6.pcx"},
  };
  for (const SameFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    std::unique_ptr<FuseDisk> disk;
    const std::string where = case_directory(dir, c.disk, c.what, disk);
    if (where.empty()) continue;
    const std::string input = where + "/" + c.input;
    write_file(input, c.input_bytes);
    const std::string alias = c.alias != nullptr ? where + "/" + c.alias : "";
    switch (c.how) {
      case Alias::none:
        break;
      case Alias::hard_link:
        ASSERT_EQ(link(input.c_str(), alias.c_str()), 0);
        break;
      case Alias::symbolic_link:
        ASSERT_EQ(symlink(c.input, alias.c_str()), 0);
        break;
      case Alias::other_file:
        write_file(alias, other_sheet());
        break;
    }
    const Snapshot before = snapshot(where);
    const RunResult run = run_program(where, {kProgram, c.input});
    if (c.how == Alias::other_file) {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, font_run_messages(1, 1));
      EXPECT_EQ(run.err, std::string("the old ") + c.output + " is kept as " + c.output + ".bak\n");
      EXPECT_EQ(read_file(input), c.input_bytes);
      EXPECT_TRUE(decode_pcx(read_file(where + "/" + c.output)).ok);
      EXPECT_EQ(read_file(where + "/" + c.output + ".bak"), other_sheet());
      EXPECT_EQ(list_dir(where),
                (std::vector<std::string>{c.input, c.output, c.output + std::string(".bak"),
                                          "stderr.txt", "stdout.txt"}));
      continue;
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("can't write ") + c.output + ": it is the input file\n");
    EXPECT_TRUE(snapshot(where) == before);
  }
}

TEST(FailurePaths, FileSystemsThatIgnoreCaseAndModesTakeBothDirections) {
  // FAT through FUSE has no files of no name (a named temporary file is written instead),
  // cannot change a file's mode (fchmod fails) and has no hard links (the older output is
  // renamed to .bak first): each run replaces an older output all the same.
  for (const char* kind : kFuseKinds) {
    SCOPED_TRACE(kind);
    ScratchDir dir;
    FuseDisk disk(dir, kind);
    if (!disk.mounted) {
      std::printf("skipped %s: %s\n", kind, disk.why_not.c_str());
      continue;
    }
    const Bytes font = other_font();
    write_file(disk.path + "/font.dc6", font);
    write_file(disk.path + "/font.pcx", Bytes(10, 1));
    RunResult run = run_program(disk.path, {kProgram, "font.dc6"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, font_run_messages(1, 1));
    EXPECT_EQ(run.err, "the old font.pcx is kept as font.pcx.bak\n");
    // (fusefat ignores O_TRUNC: the old font's bytes follow the ten written here.)
    write_file(disk.path + "/font.dc6", Bytes(10, 2));
    const Bytes old_font = read_file(disk.path + "/font.dc6");
    run = run_program(disk.path, {kProgram, "font.pcx"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kSheetMessages);
    EXPECT_EQ(run.err, "the old font.dc6 is kept as font.dc6.bak\n");
    EXPECT_EQ(read_file(disk.path + "/font.dc6"), font);  // the round trip came back
    EXPECT_EQ(read_file(disk.path + "/font.pcx.bak"), Bytes(10, 1));
    EXPECT_EQ(read_file(disk.path + "/font.dc6.bak"), old_font);
    EXPECT_EQ(list_dir(disk.path),
              (std::vector<std::string>{"font.dc6", "font.dc6.bak", "font.pcx", "font.pcx.bak",
                                        "stderr.txt", "stdout.txt"}));
  }
}

TEST(FailurePaths, AFileSizeLimitKeepsTheOldOutputAndLeavesNothingBehind) {
  // Under `ulimit -f` the write that would pass the limit fails (EFBIG) instead of SIGXFSZ
  // ending the run: the answer of any failed write. The outputs are larger than the 64 KiB
  // limit; the messages are not.
  RunOptions limited;
  limited.file_size_limit = 64 << 10;
  const Bytes large_sheet = make_pcx(1024, 1024, glyph_sheet_pixels(64, 64, 5));
  const Bytes empty_cells = assemble_dc6({TestFrame{128, 128, {}}}, std::vector<int>(256, 0));
  const FullDiskCase cases[] = {
      {"font.pcx", large_sheet, "font.dc6", other_font(), sheet_run_messages(64, 64),
       "can't write font.dc6\n"},
      {"font.pcx", large_sheet, nullptr, {}, sheet_run_messages(64, 64), "can't write font.dc6\n"},
      {"empty.dc6", empty_cells, "empty.pcx", other_sheet(), "making_pcx...ERROR\n",
       "can't write empty.pcx\n"},
      {"empty.dc6", empty_cells, nullptr, {}, "making_pcx...ERROR\n", "can't write empty.pcx\n"},
  };
  for (const FullDiskCase& c : cases) {
    SCOPED_TRACE(std::string(c.input) + (c.old_output ? " over an old output" : ""));
    ScratchDir dir;
    write_file(dir.file(c.input), c.input_bytes);
    if (c.old_output) write_file(dir.file(c.old_output), c.old_output_bytes);
    const Snapshot before = snapshot(dir.path);
    const RunResult run = run_program(dir.path, {kProgram, c.input}, kProgram, limited);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(snapshot(dir.path) == before);
  }
}

// A directory where runs write their outputs: the scratch directory (files of no name where its
// file system has them, as ext4 does), a tmpfs (it has them), or FAT through FUSE (named
// temporary files only). Empty `path`, after saying why, when it cannot be had.
struct OutputPlace {
  ScratchDir dir;
  std::unique_ptr<TmpfsDisk> tmpfs;
  std::unique_ptr<FuseDisk> fat;
  std::string path;
  explicit OutputPlace(const std::string& kind) {
    std::string why_not;
    if (kind == "tmpfs") {
      tmpfs.reset(new TmpfsDisk(dir.file("tmpfs"), "256m"));
      if (tmpfs->mounted) path = tmpfs->path;
      why_not = tmpfs->why_not;
    } else if (kind == "fat") {
      fat.reset(new FuseDisk(dir, "fat"));
      if (fat->mounted) path = fat->path;
      why_not = fat->why_not;
    } else {
      path = dir.path;
    }
    if (path.empty()) std::printf("skipped on %s: %s\n", kind.c_str(), why_not.c_str());
  }
};

// True when the process has a file of no name open in `directory` ("DIR/#INODE (deleted)").
bool writes_unnamed_file_in(pid_t pid, const std::string& directory) {
  for (const std::string& target : open_file_targets(pid)) {
    if (target.rfind(directory + "/#", 0) == 0 && target.find(" (deleted)") != std::string::npos) {
      return true;
    }
  }
  return false;
}

// True when the process has a hidden temporary file open in `directory`.
bool writes_named_temp_in(pid_t pid, const std::string& directory) {
  for (const std::string& target : open_file_targets(pid)) {
    if (target.rfind(directory + "/.", 0) == 0) return true;
  }
  return false;
}

// A font of empty 512 x 512 cells: its 8192 x 8192 sheet takes a while to write, long enough
// to be interrupted once its file is there.
Bytes slow_font() { return one_frame_font(512, 512); }

TEST(FailurePaths, AnInterruptedRunLeavesTheOldOutputAndNoTemporaryFile) {
  // A file of no name goes with the process; a named one is removed by the signal's handler.
  for (const char* kind : {"tmpfs", "fat"}) {
    const OutputPlace place(kind);
    if (place.path.empty()) continue;
    const bool unnamed = std::string(kind) == "tmpfs";
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(kind) + ", " + strsignal(signal_number));
      for (const std::string& name : list_dir(place.path)) {
        unlink((place.path + "/" + name).c_str());
      }
      write_file(place.path + "/font.dc6", slow_font());
      write_file(place.path + "/font.pcx", other_sheet());
      const Snapshot before = snapshot(place.path);
      bool interrupted = false;
      RunOptions options;
      options.while_running = [&](pid_t pid) {
        for (int tries = 0; tries < 20000 && !interrupted; ++tries) {
          if (unnamed ? writes_unnamed_file_in(pid, place.path)
                      : writes_named_temp_in(pid, place.path)) {
            interrupted = kill(pid, signal_number) == 0;
          }
          if (!interrupted) usleep(500);
        }
      };
      const RunResult run = run_program(place.path, {kProgram, "font.dc6"}, kProgram, options);
      ASSERT_TRUE(interrupted) << "the output's file was never seen open";
      EXPECT_EQ(run.signal, signal_number);
      EXPECT_TRUE(snapshot(place.path) == before);
    }
  }
}

TEST(FailurePaths, AKilledRunLeavesNothingBesideTheOldOutput) {
  // SIGKILL cannot be handled: only a file that has no name until it is complete is sure to
  // leave nothing. ext4 (the scratch directory here, when it is on one) and tmpfs have them.
  for (const char* kind : {"scratch directory", "tmpfs"}) {
    const OutputPlace place(kind);
    if (place.path.empty()) continue;
    SCOPED_TRACE(kind);
    write_file(place.path + "/font.dc6", slow_font());
    write_file(place.path + "/font.pcx", other_sheet());
    const Snapshot before = snapshot(place.path);
    bool killed = false;
    bool named_seen = false;
    RunOptions options;
    options.while_running = [&](pid_t pid) {
      for (int tries = 0; tries < 20000 && !killed && !named_seen; ++tries) {
        named_seen = writes_named_temp_in(pid, place.path);
        if (writes_unnamed_file_in(pid, place.path)) killed = kill(pid, SIGKILL) == 0;
        if (!killed) usleep(500);
      }
    };
    const RunResult run = run_program(place.path, {kProgram, "font.dc6"}, kProgram, options);
    if (named_seen && std::string(kind) != "tmpfs") {
      std::printf("skipped on the scratch directory: its file system has no files of no name\n");
      continue;
    }
    ASSERT_TRUE(killed) << "no file of no name was seen open";
    EXPECT_EQ(run.signal, SIGKILL);
    EXPECT_TRUE(snapshot(place.path) == before);
  }
}

TEST(FailurePaths, AFileOfNoNameThatCannotBeLinkedThroughProcIsNamedAllTheSame) {
  // It is linked through /proc/self/fd. Without /proc, by its descriptor alone (root may;
  // since Linux 6.10 so may the user who made it). Where neither can be done its bytes are
  // copied into a named temporary file: shown here with links refused outright.
  ScratchDir fresh;
  write_file(fresh.file("font.pcx"), small_sheet());
  ASSERT_EQ(run_program(fresh.path, {kProgram, "font.pcx"}).status, 0);
  const Bytes expected = read_file(fresh.file("font.dc6"));
  for (const bool hidden_proc : {true, false}) {
    SCOPED_TRACE(hidden_proc ? "without /proc" : "with every link refused");
    if (hidden_proc && (!can_hide_proc() || kUnderSanitizer)) {
      std::printf("skipped without /proc: %s\n",
                  kUnderSanitizer ? "the sanitizer's runtime needs /proc"
                                  : "hiding /proc needs root and a mount namespace");
      continue;
    }
    if (!hidden_proc && !can_deny_links()) {
      std::printf("skipped with links refused: no seccomp filter for this machine\n");
      continue;
    }
    ScratchDir dir;
    const std::string program = install_program_copy(dir, Bytes());
    write_file(dir.file("font.pcx"), small_sheet());
    write_file(dir.file("font.dc6"), other_font());
    chmod(dir.file("font.dc6").c_str(), 0640);
    RunOptions options;
    options.hide_proc = hidden_proc;
    options.deny_links = !hidden_proc;
    const RunResult run = run_program(dir.path, {program, "font.pcx"}, program, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kSheetMessages);
    EXPECT_EQ(run.err, "the old font.dc6 is kept as font.dc6.bak\n");
    EXPECT_EQ(read_file(dir.file("font.dc6")), expected);
    struct stat info;
    ASSERT_EQ(stat(dir.file("font.dc6").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(0640));
    EXPECT_EQ(read_file(dir.file("font.dc6.bak")), other_font());
    EXPECT_EQ(list_dir(dir.path),
              (std::vector<std::string>{"bin", "font.dc6", "font.dc6.bak", "font.pcx", "stderr.txt",
                                        "stdout.txt"}));
  }
}

TEST(FailurePaths, WhereTheDirectoryCannotBeListedTwoFilesAreTwo) {
  // A directory that can be searched and written but not read (mode 0333) does not show
  // whether A.DC6.Pcx and A.DC6.pcx are two entries; where case counts they are, and what the
  // two files show (another size and times) says so: the older sheet is replaced. A link to
  // the input is still the input.
  ScratchDir dir;
  chmod(dir.path.c_str(), 0777);
  const std::string program =
      install_program_copy(dir, read_file(DEDEVUZ_SOURCE_DIR "/data/act1.dat"));
  const std::string d = dir.file("d");
  mkdir(d.c_str(), 0755);
  const Bytes font = other_font();
  write_file(d + "/A.DC6.Pcx", font);
  write_file(d + "/A.DC6.pcx", other_sheet());
  write_file(d + "/font.dc6", font);
  ASSERT_EQ(link((d + "/font.dc6").c_str(), (d + "/font.pcx").c_str()), 0);
  chmod(d.c_str(), 0333);
  RunOptions options;
  options.unprivileged = true;
  RunResult run = run_program(dir.path, {program, "d/A.DC6.Pcx"}, program, options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, font_run_messages(1, 1));
  EXPECT_EQ(run.err, "the old d/A.DC6.pcx is kept as d/A.DC6.pcx.bak\n");
  run = run_program(dir.path, {program, "d/font.dc6"}, program, options);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "can't write d/font.pcx: it is the input file\n");
  chmod(d.c_str(), 0755);
  EXPECT_EQ(read_file(d + "/A.DC6.Pcx"), font);
  EXPECT_TRUE(decode_pcx(read_file(d + "/A.DC6.pcx")).ok);
  EXPECT_EQ(read_file(d + "/A.DC6.pcx.bak"), other_sheet());
  EXPECT_EQ(read_file(d + "/font.pcx"), font);
  EXPECT_EQ(list_dir(d), (std::vector<std::string>{"A.DC6.Pcx", "A.DC6.pcx", "A.DC6.pcx.bak",
                                                   "font.dc6", "font.pcx"}));
}

TEST(FailurePaths, AnArgumentThatIsAMessageFileIsRefusedBeforeEitherIsEmptied) {
  // Every run empties stdout.txt and stderr.txt first: a run on one of them, by any name,
  // would destroy its input. The refusal goes to the standard error the program was given.
  // Where case is ignored, each spelling of a name has an inode number of its own on FAT and
  // exFAT through FUSE, and so may the directory: "{}" stands for the run's directory as an
  // absolute name.
  const struct {
    const char* disk;  // "exfat" or "fat": on such a file system; null: in the scratch dir
    const char* argument;
    const char* link;  // made to the message file under the argument's name, or null
    bool symbolic;
    const char* message_file;
    const char* subdirectory = nullptr;  // the run's directory, in the disk's, when not null
  } cases[] = {
      {nullptr, "stdout.txt", nullptr, false, "stdout.txt"},
      {nullptr, "stderr.txt", nullptr, false, "stderr.txt"},
      {nullptr, "./stdout.txt", nullptr, false, "stdout.txt"},
      {nullptr, "copy.pcx", "stdout.txt", false, "stdout.txt"},
      {nullptr, "link.dc6", "stderr.txt", true, "stderr.txt"},
      {nullptr, "{}/stderr.txt", nullptr, false, "stderr.txt"},
      {"exfat", "STDOUT.TXT", nullptr, false, "stdout.txt"},
      {"exfat", "./STDOUT.TXT", nullptr, false, "stdout.txt"},
      {"exfat", "{}/Stdout.txt", nullptr, false, "stdout.txt"},
      {"exfat", "../SUB/stderr.txt", nullptr, false, "stderr.txt", "sub"},
      {"exfat", "../Sub/./STDOUT.txt", nullptr, false, "stdout.txt", "sub"},
      {"fat", "Stderr.Txt", nullptr, false, "stderr.txt"},
      {"fat", "{}/STDERR.TXT", nullptr, false, "stderr.txt"},
      {"fat", "../SUB/Stdout.Txt", nullptr, false, "stdout.txt", "sub"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.argument) + (c.disk ? std::string(" on ") + c.disk : ""));
    ScratchDir dir;
    std::unique_ptr<FuseDisk> disk;
    std::string where = case_directory(dir, c.disk, c.argument, disk);
    if (where.empty()) continue;
    if (c.subdirectory != nullptr) {
      where += std::string("/") + c.subdirectory;
      make_directory(where);
    }
    std::string argument = c.argument;
    if (argument.rfind("{}", 0) == 0) argument = where + argument.substr(2);
    const Bytes sheet = small_sheet();
    const Bytes font = other_font();
    write_file(where + "/stdout.txt", sheet);
    write_file(where + "/stderr.txt", font);
    if (c.link != nullptr) {
      const std::string alias = where + "/" + argument;
      if (c.symbolic) {
        ASSERT_EQ(symlink(c.link, alias.c_str()), 0);
      } else {
        ASSERT_EQ(link((where + "/" + c.link).c_str(), alias.c_str()), 0);
      }
    }
    const std::vector<std::string> names = list_dir(where);
    RunOptions options;
    options.capture_terminal = true;
    const RunResult run = run_program(where, {kProgram, argument}, kProgram, options);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.terminal_err, "can't read " + argument + ": it is the message file " +
                                    c.message_file + ", which every run empties first\n");
    EXPECT_EQ(read_file(where + "/stdout.txt"), sheet);
    EXPECT_EQ(read_file(where + "/stderr.txt"), font);
    EXPECT_EQ(list_dir(where), names);
  }
  // Only those two files: a stdout.txt elsewhere is a sheet like any other.
  ScratchDir dir;
  mkdir(dir.file("sub").c_str(), 0755);
  write_file(dir.file("sub/stdout.txt"), small_sheet());
  write_file(dir.file("stdout.txt"), small_sheet());
  const RunResult run = run_program(dir.path, {kProgram, "sub/stdout.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kSheetMessages);
  EXPECT_TRUE(file_exists(dir.file("sub/stdout.dc6")));
}

TEST(FailurePaths, AReplacedOutputKeepsTheOldOnesPermissionsAndANewOneHasThoseOfANewFile) {
  // A new output: 0666 less the umask. A replaced one: the old file's permission bits,
  // whatever the umask, as an editor saving in place keeps them. Its bytes are those of the
  // run that wrote a new file, though the old one was longer.
  const struct {
    mode_t old_mode;
    int mask;
  } replaced[] = {{0600, 022}, {0751, 077}, {0644, 0}, {0444, 027}, {0660, 022}, {04755, 022}};
  for (const char* input : {"font.pcx", "font.dc6"}) {
    const bool sheet = std::string(input) == "font.pcx";
    const std::string output = sheet ? "font.dc6" : "font.pcx";
    const Bytes input_bytes = sheet ? small_sheet() : other_font();
    ScratchDir fresh;
    write_file(fresh.file(input), input_bytes);
    ASSERT_EQ(run_program(fresh.path, {kProgram, input}).status, 0);
    const Bytes expected = read_file(fresh.file(output));
    ASSERT_LT(expected.size(), 20000u);
    for (const int mask : {022, 077, 0, 027}) {
      SCOPED_TRACE(std::string(input) + ", a new output under umask " + std::to_string(mask));
      ScratchDir dir;
      write_file(dir.file(input), input_bytes);
      RunOptions options;
      options.umask = mask;
      EXPECT_EQ(run_program(dir.path, {kProgram, input}, kProgram, options).status, 0);
      struct stat info;
      ASSERT_EQ(stat(dir.file(output).c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(0666 & ~mask));
      EXPECT_EQ(read_file(dir.file(output)), expected);
    }
    for (const auto& r : replaced) {
      SCOPED_TRACE(std::string(input) + ", replacing a file of mode 0" +
                   std::to_string(r.old_mode >> 9 & 7) + std::to_string(r.old_mode >> 6 & 7) +
                   std::to_string(r.old_mode >> 3 & 7) + std::to_string(r.old_mode & 7) +
                   " under umask " + std::to_string(r.mask));
      ScratchDir dir;
      write_file(dir.file(input), input_bytes);
      write_file(dir.file(output), Bytes(20000, 0x55));
      chmod(dir.file(output).c_str(), r.old_mode);
      RunOptions options;
      options.umask = r.mask;
      EXPECT_EQ(run_program(dir.path, {kProgram, input}, kProgram, options).status, 0);
      struct stat info;
      ASSERT_EQ(stat(dir.file(output).c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, r.old_mode);
      EXPECT_EQ(read_file(dir.file(output)), expected);
    }
  }
  // Another user's file lends root's new one nothing, its set-user-ID and set-group-ID bits
  // least of all (they would hand the writer's rights to whoever runs the file): the new file
  // has the mode of any new file.
  if (geteuid() != 0) return;
  ScratchDir dir;
  write_file(dir.file("font.pcx"), small_sheet());
  write_file(dir.file("font.dc6"), other_font());
  ASSERT_EQ(chown(dir.file("font.dc6").c_str(), 65534, 65534), 0);
  chmod(dir.file("font.dc6").c_str(), 06755);
  RunOptions options;
  options.umask = 022;
  EXPECT_EQ(run_program(dir.path, {kProgram, "font.pcx"}, kProgram, options).status, 0);
  struct stat info;
  ASSERT_EQ(stat(dir.file("font.dc6").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(0644));
  EXPECT_EQ(info.st_uid, 0u);
}

}  // namespace

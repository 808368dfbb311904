// Runs whose output cannot be written, or would land on the input: both directions, with the
// exact messages and status, every file that was there before byte for byte as it was, and no
// temporary file left behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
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

// A 16 x 16 sheet of 1 x 1 cells, and a font that is not its font.
Bytes small_sheet() { return make_pcx(16, 16, random_pixels(256, 31), Bytes(768, 3)); }
Bytes other_font() {
  BitmapPtr sheet = make_bitmap(16, 16, random_pixels(256, 32));
  return font_bytes_of(sheet.get(), 1, 1);
}
Bytes other_sheet() { return make_pcx(16, 16, random_pixels(256, 33)); }

const std::string kSheetMessages = "Good .pcx font, each character is 1 * 1 pixels\nmaking_dc6...\n";

// A 64 KiB file system mounted for the test (root only), unmounted when done.
struct SmallDisk {
  std::string path;
  bool mounted = false;
  std::string why_not;
  explicit SmallDisk(const std::string& at) : path(at) {
    mkdir(path.c_str(), 0755);
    if (geteuid() != 0) {
      why_not = "mounting a small file system needs root";
    } else if (mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") != 0) {
      why_not = std::string("mount -t tmpfs -o size=64k failed: ") + std::strerror(errno);
    } else {
      mounted = true;
    }
  }
  ~SmallDisk() {
    if (mounted) umount2(path.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
};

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
};

TEST(FailurePaths, AFullDiskKeepsTheOldOutputAndLeavesNothingBehind) {
  const Bytes font = other_font();
  const FullDiskCase cases[] = {
      {"font.pcx", small_sheet(), "font.dc6", other_font(), kSheetMessages, "can't write disk/font.dc6\n"},
      {"font.pcx", small_sheet(), nullptr, {}, kSheetMessages, "can't write disk/font.dc6\n"},
      {"font.dc6", font, "font.pcx", other_sheet(), "making_pcx...ERROR\n", "can't write disk/font.pcx\n"},
      {"font.dc6", font, nullptr, {}, "making_pcx...ERROR\n", "can't write disk/font.pcx\n"},
  };
  for (const FullDiskCase& c : cases) {
    SCOPED_TRACE(std::string(c.input) + (c.old_output ? " over an old output" : ""));
    ScratchDir dir;
    SmallDisk disk(dir.file("disk"));
    if (!disk.mounted) {
      std::printf("skipped: %s\n", disk.why_not.c_str());
      GTEST_SKIP() << disk.why_not;
    }
    write_file(disk.path + "/" + c.input, c.input_bytes);
    if (c.old_output) write_file(disk.path + "/" + c.old_output, c.old_output_bytes);
    fill_up(disk.path);
    const Snapshot before = snapshot(dir.path);

    // The messages go to the current directory, off the full disk.
    const RunResult run = run_program(dir.path, {kProgram, std::string("disk/") + c.input});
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

TEST(FailurePaths, AnOutputThatWouldBeTheInputIsRefused) {
  // "a.dc6.pcx" names a font (it contains ".dc6") whose sheet would be called a.dc6.pcx.
  ScratchDir dir;
  write_file(dir.file("a.dc6.pcx"), other_font());
  write_file(dir.file("a.dc6"), other_font());
  const Snapshot before = snapshot(dir.path);
  const RunResult run = run_program(dir.path, {kProgram, "a.dc6.pcx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "can't write a.dc6.pcx: it is the input file\n");
  EXPECT_EQ(snapshot(dir.path), before);
}

TEST(FailurePaths, AnOutputNameLinkedToTheInputReplacesOnlyTheLink) {
  // No name maps a sheet onto itself, but a link can: the new file takes the link's place and
  // the input it pointed to keeps its bytes. Both directions.
  const struct { const char* input; Bytes input_bytes; const char* output; std::string out; } cases[] = {
      {"font.pcx", small_sheet(), "font.dc6", kSheetMessages},
      {"font.dc6", other_font(), "font.pcx", "making_pcx...ok : each character is 1 * 1 pixels\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    ScratchDir dir;
    write_file(dir.file(c.input), c.input_bytes);
    ASSERT_EQ(symlink(c.input, dir.file(c.output).c_str()), 0);
    const RunResult run = run_program(dir.path, {kProgram, c.input});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(read_file(dir.file(c.input)), c.input_bytes);
    struct stat info;
    ASSERT_EQ(lstat(dir.file(c.output).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    std::vector<std::string> names = {c.output, c.input, "stderr.txt", "stdout.txt"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(list_dir(dir.path), names);
  }
}

}  // namespace

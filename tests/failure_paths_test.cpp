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

// A 16 x 16 sheet of 1 x 1 cells, and a font that is not its font.
Bytes small_sheet() { return make_pcx(16, 16, random_pixels(256, 31), default_sheet_colours()); }
Bytes other_font() {
  BitmapPtr sheet = make_bitmap(16, 16, random_pixels(256, 32));
  return font_bytes_of(sheet.get(), 1, 1);
}
Bytes other_sheet() { return make_pcx(16, 16, random_pixels(256, 33)); }

const std::string kSheetMessages = sheet_run_messages(1, 1);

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
  bool fill = true;  // take every free block first; otherwise the disk fills during the write
};

TEST(FailurePaths, AFullDiskKeepsTheOldOutputAndLeavesNothingBehind) {
  const Bytes font = other_font();
  // 1 KiB of font whose empty 128 x 128 cells make a sheet of 266 KB as PCX: the disk runs
  // out after some of its blocks have been written.
  const Bytes empty_cells = assemble_dc6({TestFrame{128, 128, {}}}, std::vector<int>(256, 0));
  const FullDiskCase cases[] = {
      {"font.pcx", small_sheet(), "font.dc6", other_font(), kSheetMessages,
       "can't write disk/font.dc6\n"},
      {"font.pcx", small_sheet(), nullptr, {}, kSheetMessages, "can't write disk/font.dc6\n"},
      {"font.dc6", font, "font.pcx", other_sheet(), "making_pcx...ERROR\n",
       "can't write disk/font.pcx\n"},
      {"font.dc6", font, nullptr, {}, "making_pcx...ERROR\n", "can't write disk/font.pcx\n"},
      {"empty.dc6", empty_cells, "empty.pcx", other_sheet(), "making_pcx...ERROR\n",
       "can't write disk/empty.pcx\n", false},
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
    if (c.fill) fill_up(disk.path);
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

// A file system made in an image file and mounted through FUSE for the test (root only), in
// one of the forms that ignore case and cannot change modes: exFAT or FAT.
struct FuseDisk {
  std::string path;
  std::string image;
  std::string loop_device;
  bool mounted = false;
  std::string why_not;
  FuseDisk(const ScratchDir& dir, const std::string& kind)
      : path(dir.file(kind)), image(dir.file(kind + ".img")) {
    mkdir(path.c_str(), 0755);
    if (geteuid() != 0) {
      why_not = "mounting a file system needs root";
      return;
    }
    const bool exfat = kind == "exfat";
    const char* tools = exfat ? "mkfs.exfat mount.exfat-fuse losetup" : "mkfs.vfat fusefat";
    if (std::system(
            ("for t in " + std::string(tools) + "; do command -v $t >/dev/null || exit 1; done")
                .c_str()) != 0) {
      why_not = std::string("needs ") + tools + " (exfatprogs, exfat-fuse, dosfstools, fusefat)";
      return;
    }
    if (std::system(("truncate -s 16M " + image).c_str()) != 0) return;
    if (exfat) {
      // exfat-fuse needs a block device: a loop device over the image.
      if (std::system(("mkfs.exfat " + image + " >/dev/null 2>&1").c_str()) != 0) {
        why_not = "mkfs.exfat failed";
        return;
      }
      loop_device = command_output("losetup -f --show " + image + " 2>/dev/null");
      if (loop_device.empty()) {
        why_not = "no loop device";
        return;
      }
      mounted =
          std::system(
              ("mount.exfat-fuse " + loop_device + " " + path + " >/dev/null 2>&1").c_str()) == 0;
    } else {
      if (std::system(("mkfs.vfat " + image + " >/dev/null 2>&1").c_str()) != 0) {
        why_not = "mkfs.vfat failed";
        return;
      }
      mounted =
          std::system(("fusefat -o rw+ " + image + " " + path + " >/dev/null 2>&1").c_str()) == 0;
    }
    if (!mounted) why_not = "the FUSE mount failed (no /dev/fuse?)";
  }
  ~FuseDisk() {
    // Best effort: a disk left mounted only costs a loop device until the machine restarts.
    if (mounted &&
        std::system(("umount " + path + " 2>/dev/null || umount -l " + path).c_str()) != 0) {
      std::fprintf(stderr, "could not unmount %s\n", path.c_str());
    }
    if (!loop_device.empty() && std::system(("losetup -d " + loop_device).c_str()) != 0) {
      std::fprintf(stderr, "could not detach %s\n", loop_device.c_str());
    }
  }
  FuseDisk(const FuseDisk&) = delete;
  FuseDisk& operator=(const FuseDisk&) = delete;

  static std::string command_output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
      pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
};

const char* const kFuseKinds[] = {"exfat", "fat"};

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
      {"another spelling where case counts", nullptr, "A.DC6.Pcx", other_font(), "A.DC6.pcx",
       Alias::other_file, "A.DC6.pcx"},
  };
  for (const SameFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    std::string where = dir.path;
    std::unique_ptr<FuseDisk> disk;
    if (c.disk != nullptr) {
      disk.reset(new FuseDisk(dir, c.disk));
      if (!disk->mounted) {
        std::printf("skipped %s: %s\n", c.what, disk->why_not.c_str());
        continue;
      }
      where = disk->path;
    }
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
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(read_file(input), c.input_bytes);
      EXPECT_TRUE(decode_pcx(read_file(where + "/" + c.output)).ok);
      EXPECT_EQ(list_dir(where),
                (std::vector<std::string>{c.input, c.output, "stderr.txt", "stdout.txt"}));
      continue;
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("can't write ") + c.output + ": it is the input file\n");
    EXPECT_TRUE(snapshot(where) == before);
  }
}

TEST(FailurePaths, FileSystemsThatIgnoreCaseAndModesTakeBothDirections) {
  // FAT through FUSE cannot change a file's mode (fchmod fails with ENOSYS): new files are
  // made with their mode, never changed afterwards. Each run replaces an older output.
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
    EXPECT_EQ(run.err, "");
    write_file(disk.path + "/font.dc6", Bytes(10, 2));
    run = run_program(disk.path, {kProgram, "font.pcx"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kSheetMessages);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(read_file(disk.path + "/font.dc6"), font);  // the round trip came back
    EXPECT_EQ(list_dir(disk.path),
              (std::vector<std::string>{"font.dc6", "font.pcx", "stderr.txt", "stdout.txt"}));
  }
}

TEST(FailurePaths, AnInterruptedRunLeavesTheOldOutputAndNoTemporaryFile) {
  // A font of empty 512 x 512 cells: its 8192 x 8192 sheet takes a while to write, long
  // enough to be interrupted once its temporary file is there.
  Bytes font = assemble_dc6({TestFrame{512, 512, {}}}, std::vector<int>(256, 0));
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    ScratchDir dir;
    write_file(dir.file("font.dc6"), font);
    write_file(dir.file("font.pcx"), other_sheet());
    const Snapshot before = snapshot(dir.path);
    bool interrupted = false;
    RunOptions options;
    options.while_running = [&](pid_t pid) {
      for (int tries = 0; tries < 20000 && !interrupted; ++tries) {
        for (const std::string& name : list_dir(dir.path)) {
          if (name[0] == '.') interrupted = kill(pid, signal_number) == 0;
        }
        if (!interrupted) usleep(500);
      }
    };
    const RunResult run = run_program(dir.path, {kProgram, "font.dc6"}, kProgram, options);
    ASSERT_TRUE(interrupted) << "the temporary file never appeared";
    EXPECT_EQ(run.signal, signal_number);
    EXPECT_TRUE(snapshot(dir.path) == before);
  }
}

TEST(FailurePaths, AnOldOutputIsReplacedByANewFileWithTheModeOfANewFile) {
  // 0666 less the umask, whatever the mode of the file it replaces; and its bytes are those of
  // the same run where there was no old output, though the old one was longer.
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
      SCOPED_TRACE(std::string(input) + " under umask " + std::to_string(mask));
      ScratchDir dir;
      write_file(dir.file(input), input_bytes);
      write_file(dir.file(output), Bytes(20000, 0x55));
      chmod(dir.file(output).c_str(), 0751);
      RunOptions options;
      options.umask = mask;
      EXPECT_EQ(run_program(dir.path, {kProgram, input}, kProgram, options).status, 0);
      struct stat info;
      ASSERT_EQ(stat(dir.file(output).c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(0666 & ~mask));
      EXPECT_EQ(read_file(dir.file(output)), expected);
    }
  }
}

}  // namespace

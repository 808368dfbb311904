// All-or-nothing output files: what a run that ends early leaves behind, in a file of no name
// (O_TMPFILE) where the file system has them and in a named temporary file on FAT.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "system/files.h"
#include "system/files_parts.h"
#include "tests/test_support.h"

namespace {

const std::vector<std::string> kOldOutputOnly = {"out.pcx"};

// A directory to write outputs in: the scratch directory itself, a tmpfs (files of no name),
// or FAT through FUSE (named temporary files only). Empty `path` when it cannot be had.
struct OutputPlace {
  const char* what;
  ScratchDir dir;
  std::unique_ptr<TmpfsDisk> tmpfs;
  std::unique_ptr<FuseDisk> fat;
  std::string path;
  explicit OutputPlace(const char* kind) : what(kind) {
    const std::string k = kind;
    if (k == "tmpfs") {
      tmpfs.reset(new TmpfsDisk(dir.file("tmpfs"), "64m"));
      if (tmpfs->mounted) path = tmpfs->path;
    } else if (k == "fat") {
      fat.reset(new FuseDisk(dir, "fat"));
      if (fat->mounted) path = fat->path;
    } else {
      path = dir.path;
    }
    if (path.empty()) {
      std::printf("skipped on %s: %s\n", what,
                  tmpfs ? tmpfs->why_not.c_str() : fat->why_not.c_str());
    }
  }
  std::string file(const std::string& name) const { return path + "/" + name; }
};

const char* const kPlaces[] = {"scratch directory", "tmpfs", "fat"};

TEST(OutputFile, ASignalDuringTheWriteLeavesOnlyTheOldOutput) {
  for (const char* kind : kPlaces) {
    const OutputPlace place(kind);
    if (place.path.empty()) continue;
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(kind) + ", " + strsignal(signal_number));
      for (const std::string& name : list_dir(place.path)) unlink(place.file(name).c_str());
      write_file(place.file("out.pcx"), Bytes{1, 2, 3});
      const pid_t pid = fork();
      if (pid == 0) {
        signal(signal_number, SIG_DFL);
        OutputFile file;
        const std::vector<std::uint8_t> block(100000, 7);
        if (!open_output_file(place.file("out.pcx"), file) ||
            !write_output_bytes(file, block.data(), block.size())) {
          _exit(3);
        }
        raise(signal_number);
        _exit(4);  // not reached: the signal ends the process
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
      EXPECT_EQ(WTERMSIG(status), signal_number);  // the signal's usual ending
      EXPECT_EQ(list_dir(place.path), kOldOutputOnly);
      EXPECT_EQ(read_file(place.file("out.pcx")), (Bytes{1, 2, 3}));
    }
  }
}

TEST(OutputFile, AnIgnoredSignalStaysIgnored) {
  // Under nohup, SIGHUP is ignored before the program starts: it must not start ending runs.
  ScratchDir dir;
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGHUP, SIG_IGN);
    OutputFile file;
    if (!open_output_file(dir.file("out.pcx"), file)) _exit(3);
    raise(SIGHUP);
    const std::uint8_t byte = 9;
    _exit(write_output_bytes(file, &byte, 1) && commit_output_file(file) == OutputCommit::written
              ? 0
              : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file(dir.file("out.pcx")), Bytes{9});
}

TEST(OutputFile, OnlyACommittedFileTakesItsName) {
  // On tmpfs the file has no name until it is committed; on FAT it has a hidden one beside the
  // output until then. The older output, of other bytes, is kept as out.pcx.bak.
  for (const char* kind : kPlaces) {
    const OutputPlace place(kind);
    if (place.path.empty()) continue;
    SCOPED_TRACE(kind);
    write_file(place.file("out.pcx"), Bytes{1, 2, 3});
    {
      OutputFile abandoned;
      ASSERT_TRUE(open_output_file(place.file("out.pcx"), abandoned));
      if (std::string(kind) != "scratch directory") {
        EXPECT_EQ(abandoned.unnamed, std::string(kind) == "tmpfs");
      }
      const std::uint8_t byte = 5;
      ASSERT_TRUE(write_output_bytes(abandoned, &byte, 1));
      EXPECT_EQ(list_dir(place.path).size(), abandoned.unnamed ? 1u : 2u);
    }
    EXPECT_EQ(list_dir(place.path), kOldOutputOnly);
    EXPECT_EQ(read_file(place.file("out.pcx")), (Bytes{1, 2, 3}));
    OutputFile file;
    ASSERT_TRUE(open_output_file(place.file("out.pcx"), file));
    const std::uint8_t bytes[] = {4, 5};
    ASSERT_TRUE(write_output_bytes(file, bytes, 2));
    EXPECT_EQ(list_dir(place.path).size(), file.unnamed ? 1u : 2u);
    ASSERT_EQ(commit_output_file(file), OutputCommit::written_old_kept);
    EXPECT_EQ(list_dir(place.path), (std::vector<std::string>{"out.pcx", "out.pcx.bak"}));
    EXPECT_EQ(read_file(place.file("out.pcx")), (Bytes{4, 5}));
    EXPECT_EQ(read_file(place.file("out.pcx.bak")), (Bytes{1, 2, 3}));
  }
}

TEST(StatsShowOneFile, OnlyTheSameSizeTimesAndLinkCountMakeOneFile) {
  struct stat one = {};
  one.st_size = 1083;
  one.st_mtim = {1700000000, 123456789};
  one.st_ctim = {1700000001, 987654321};
  one.st_nlink = 1;
  one.st_ino = 10;
  struct stat other = one;
  other.st_ino = 11;  // FAT through FUSE: an inode number for each spelling
  EXPECT_TRUE(stats_show_one_file(one, other));
  const struct {
    const char* what;
    void (*change)(struct stat&);
  } differences[] = {
      {"size", [](struct stat& s) { s.st_size += 1; }},
      {"modification time, seconds", [](struct stat& s) { s.st_mtim.tv_sec += 1; }},
      {"modification time, a nanosecond", [](struct stat& s) { s.st_mtim.tv_nsec += 1; }},
      {"change time, seconds", [](struct stat& s) { s.st_ctim.tv_sec -= 1; }},
      {"change time, a nanosecond", [](struct stat& s) { s.st_ctim.tv_nsec -= 1; }},
      {"link count", [](struct stat& s) { s.st_nlink = 2; }},
  };
  for (const auto& d : differences) {
    struct stat changed = other;
    d.change(changed);
    EXPECT_FALSE(stats_show_one_file(one, changed)) << d.what;
  }
}

}  // namespace

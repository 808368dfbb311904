// All-or-nothing output files: what a run that ends early leaves behind.
#include "files/output_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

const std::vector<std::string> kOldOutputOnly = {"out.pcx"};

TEST(OutputFile, ASignalDuringTheWriteRemovesTheTemporaryFile) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    ScratchDir dir;
    write_file(dir.file("out.pcx"), Bytes{1, 2, 3});
    const pid_t pid = fork();
    if (pid == 0) {
      signal(signal_number, SIG_DFL);
      OutputFile file;
      const std::vector<std::uint8_t> block(100000, 7);
      if (!open_output_file(dir.file("out.pcx"), file) ||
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
    EXPECT_EQ(list_dir(dir.path), kOldOutputOnly);
    EXPECT_EQ(read_file(dir.file("out.pcx")), (Bytes{1, 2, 3}));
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
    _exit(write_output_bytes(file, &byte, 1) && commit_output_file(file) ? 0 : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file(dir.file("out.pcx")), Bytes{9});
}

TEST(OutputFile, OnlyACommittedFileTakesItsName) {
  ScratchDir dir;
  write_file(dir.file("out.pcx"), Bytes{1, 2, 3});
  {
    OutputFile abandoned;
    ASSERT_TRUE(open_output_file(dir.file("out.pcx"), abandoned));
    const std::uint8_t byte = 5;
    ASSERT_TRUE(write_output_bytes(abandoned, &byte, 1));
    EXPECT_EQ(list_dir(dir.path).size(), 2u);  // the old output and the temporary file
  }
  EXPECT_EQ(list_dir(dir.path), kOldOutputOnly);
  EXPECT_EQ(read_file(dir.file("out.pcx")), (Bytes{1, 2, 3}));
  OutputFile file;
  ASSERT_TRUE(open_output_file(dir.file("out.pcx"), file));
  const std::uint8_t bytes[] = {4, 5};
  ASSERT_TRUE(write_output_bytes(file, bytes, 2));
  ASSERT_TRUE(commit_output_file(file));
  EXPECT_EQ(list_dir(dir.path), kOldOutputOnly);
  EXPECT_EQ(read_file(dir.file("out.pcx")), (Bytes{4, 5}));
}

}  // namespace

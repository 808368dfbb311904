// The message files when stdout.txt or stderr.txt cannot simply be opened or written: a
// read-only file left by an earlier run, another user's file and a second name of another file
// are replaced, and where no file can be had (a directory that cannot be written, a FIFO that
// nobody reads, a directory or a link in its place, another user's file that the directory
// keeps), or a file fails to take its messages (a full disk), the messages reach the standard
// output or error the program inherited, after a line that names the file and says why.
// Nothing of the user's in a message file's place is removed or written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "system/process.h"
#include "tests/test_support.h"

namespace {

// What the run is given, beside the message files, in a current directory of its own:
//   w/font.pcx   a sheet in a directory anyone may write: it converts (status 0);
//   ro/font.pcx  the same in a directory nobody may write: "can't write" (status 1);
//   w/bad.pcx    a sheet 17 pixels wide: refused (status 1).
void make_inputs(const ScratchDir& dir) {
  const Bytes sheet = make_pcx(16, 16, random_pixels(256, 7));
  for (const char* sub : {"w", "ro"}) {
    mkdir(dir.file(sub).c_str(), 0777);
    write_file(dir.file(sub) + "/font.pcx", sheet);
  }
  write_file(dir.file("w/bad.pcx"), make_pcx(17, 16, random_pixels(17 * 16, 8)));
  chmod(dir.file("w").c_str(), 0777);  // whatever the umask
  chmod(dir.file("ro").c_str(), 0555);
}

const std::string kConverted = sheet_run_messages(1, 1);
const char kRefused[] =
    "w/bad.pcx is not a good .pcx Font (17 x 16 pixels; both sides must be multiples of 16)\n";
const char kStaleOk[] = "making_pcx...ok : each character is 8 * 16 pixels\n";

std::string naming_line(const char* file, const char* why) {
  return std::string("dedevuz: can't write ") + file + " (" + why + "); messages follow here\n";
}

std::string link_target(const std::string& path) {
  char target[4096];
  const ssize_t n = readlink(path.c_str(), target, sizeof target);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "<not a link>";
}

struct MessageFileCase {
  const char* what;
  std::function<void(const ScratchDir&)> prepare;  // after the inputs: the message files
  mode_t directory_mode;                           // of the current directory
  const char* argument;
  int status;
  std::string out;  // stdout.txt afterwards, as read_text gives it
  std::string err;  // stderr.txt afterwards
  std::string terminal_out;
  std::string terminal_err;
  // What must still be there as the user left it.
  std::function<void(const ScratchDir&)> check_kept = [](const ScratchDir&) {};
};

void make_fifo(const std::string& path) {
  mkfifo(path.c_str(), 0666);
  chmod(path.c_str(), 0666);  // whatever the umask: not refused for its mode
}

void write_read_only(const std::string& path, const std::string& text) {
  write_file(path, Bytes(text.begin(), text.end()));
  chmod(path.c_str(), 0444);
}

void write_text(const std::string& path, const std::string& text, mode_t mode) {
  write_file(path, Bytes(text.begin(), text.end()));
  chmod(path.c_str(), mode);
}

constexpr uid_t kNobody = 65534;

// The user's notes.txt (the user nobody's, mode 0666), and stdout.txt a second name of it.
void link_notes_as_stdout(const ScratchDir& d) {
  write_text(d.file("notes.txt"), "keep\n", 0666);
  ASSERT_EQ(chown(d.file("notes.txt").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(link(d.file("notes.txt").c_str(), d.file("stdout.txt").c_str()), 0);
}

// notes.txt keeps its bytes, and has `names` names.
void expect_notes_kept(const ScratchDir& d, nlink_t names) {
  EXPECT_EQ(read_text(d.file("notes.txt")), "keep\n");
  struct stat info;
  ASSERT_EQ(stat(d.file("notes.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_nlink, names);
}

TEST(MessageFiles, AreReplacedOrTheirMessagesReachTheInheritedStreams) {
  // As root, file modes do not apply: the runs are made as the user nobody.
  if (!can_run_unprivileged()) GTEST_SKIP() << "root here cannot become the user nobody";
  const MessageFileCase cases[] = {
      {"a read-only stdout.txt of an earlier run is replaced",
       [](const ScratchDir& d) { write_read_only(d.file("stdout.txt"), kStaleOk); }, 0777,
       "w/bad.pcx", 1, kRefused, "", "", ""},
      {"a read-only stderr.txt is replaced",
       [](const ScratchDir& d) { write_read_only(d.file("stderr.txt"), "can't write old\n"); },
       0777, "ro/font.pcx", 1, kConverted, "can't write ro/font.dc6\n", "", ""},
      {"a directory that cannot be written sends both streams to the terminal",
       [](const ScratchDir&) {}, 0555, "w/font.pcx", 0, "<missing>", "<missing>",
       naming_line("stdout.txt", "Permission denied") + kConverted,
       naming_line("stderr.txt", "Permission denied")},
      {"a stale read-only stdout.txt in a directory that cannot be written is named",
       [](const ScratchDir& d) { write_read_only(d.file("stdout.txt"), kStaleOk); }, 0555,
       "w/bad.pcx", 1, kStaleOk, "<missing>",
       naming_line("stdout.txt", "Permission denied") + kRefused,
       naming_line("stderr.txt", "Permission denied")},
      {"a FIFO stdout.txt that nobody reads",
       [](const ScratchDir& d) { make_fifo(d.file("stdout.txt")); }, 0777, "w/font.pcx", 0,
       "<not a regular file>", "",
       naming_line("stdout.txt", "it is a FIFO that nobody reads") + kConverted, "",
       [](const ScratchDir& d) {
         struct stat info;
         EXPECT_TRUE(lstat(d.file("stdout.txt").c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
       }},
      {"a FIFO stderr.txt that nobody reads",
       [](const ScratchDir& d) { make_fifo(d.file("stderr.txt")); }, 0777, "ro/font.pcx", 1,
       kConverted, "<not a regular file>", "",
       naming_line("stderr.txt", "it is a FIFO that nobody reads") + "can't write ro/font.dc6\n",
       [](const ScratchDir& d) {
         struct stat info;
         EXPECT_TRUE(lstat(d.file("stderr.txt").c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
       }},
      {"a directory named stdout.txt",
       [](const ScratchDir& d) { mkdir(d.file("stdout.txt").c_str(), 0777); }, 0777, "w/font.pcx",
       0, "<not a regular file>", "", naming_line("stdout.txt", "Is a directory") + kConverted, "",
       [](const ScratchDir& d) { EXPECT_EQ(list_dir(d.file("stdout.txt")).size(), 0u); }},
      {"a link named stdout.txt, to a file of the user's",
       [](const ScratchDir& d) {
         write_file(d.file("notes.txt"), Bytes{'k', 'e', 'e', 'p', '\n'});
         chmod(d.file("notes.txt").c_str(), 0666);
         ASSERT_EQ(symlink("notes.txt", d.file("stdout.txt").c_str()), 0);
       },
       0777, "w/font.pcx", 0, "<not a regular file>", "",
       naming_line("stdout.txt", "it is a symbolic link") + kConverted, "",
       [](const ScratchDir& d) {
         EXPECT_EQ(link_target(d.file("stdout.txt")), "notes.txt");
         EXPECT_EQ(read_text(d.file("notes.txt")), "keep\n");
       }},
      {"a link named stderr.txt, to nothing yet",
       [](const ScratchDir& d) {
         ASSERT_EQ(symlink("made-through-a-link.txt", d.file("stderr.txt").c_str()), 0);
       },
       0777, "ro/font.pcx", 1, kConverted, "<not a regular file>", "",
       naming_line("stderr.txt", "it is a symbolic link") + "can't write ro/font.dc6\n",
       [](const ScratchDir& d) {
         EXPECT_EQ(link_target(d.file("stderr.txt")), "made-through-a-link.txt");
         EXPECT_FALSE(file_exists(d.file("made-through-a-link.txt")));
       }},
      {"a stdout.txt that is a second name of the user's notes is made anew", link_notes_as_stdout,
       0777, "w/bad.pcx", 1, kRefused, "", "", "",
       [](const ScratchDir& d) { expect_notes_kept(d, 1); }},
      {"a second name in a directory that cannot be written: the terminal", link_notes_as_stdout,
       0555, "w/bad.pcx", 1, "keep\n", "<missing>",
       naming_line("stdout.txt", "Permission denied") + kRefused,
       naming_line("stderr.txt", "Permission denied"),
       [](const ScratchDir& d) { expect_notes_kept(d, 2); }},
      {"another user's writable stdout.txt, kept by a sticky directory: the terminal",
       [](const ScratchDir& d) { write_text(d.file("stdout.txt"), "root's\n", 0666); }, 01777,
       "w/bad.pcx", 1, "root's\n", "",
       naming_line("stdout.txt", "Operation not permitted") + kRefused, ""},
  };
  for (const MessageFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    make_inputs(dir);
    c.prepare(dir);
    chmod(dir.path.c_str(), c.directory_mode);
    RunOptions options;
    options.capture_terminal = true;
    options.unprivileged = true;
    options.deadline_seconds = 20;  // a FIFO must not be waited for
    const RunResult run = run_program(dir.path, {kProgram, c.argument}, kProgram, options);
    chmod(dir.path.c_str(), 0700);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.terminal_out, c.terminal_out);
    EXPECT_EQ(run.terminal_err, c.terminal_err);
    // The run converted, or refused, as it would have with its message files.
    EXPECT_EQ(file_exists(dir.file("w/font.dc6")), c.status == 0);
    c.check_kept(dir);
  }
}

}  // namespace

namespace {

struct stat status_of(const std::string& path) {
  struct stat info = {};
  lstat(path.c_str(), &info);
  return info;
}

TEST(MessageFiles, RootsRunNeverWritesInAnotherUsersFile) {
  // In a sticky directory anyone may write (as /tmp), another user's stdout.txt (read-only,
  // which root may write all the same) and stderr.txt (a second name of that user's notes):
  // each is removed and made anew, root's own, so that user can neither rewrite root's
  // messages nor find them in notes.txt.
  if (geteuid() != 0) GTEST_SKIP() << "plants files as another user and runs as root: root only";
  ScratchDir dir;
  ASSERT_EQ(chmod(dir.path.c_str(), 01777), 0);
  write_text(dir.file("stdout.txt"), "theirs\n", 0444);
  ASSERT_EQ(chown(dir.file("stdout.txt").c_str(), kNobody, kNobody), 0);
  write_text(dir.file("notes.txt"), "keep\n", 0666);
  ASSERT_EQ(chown(dir.file("notes.txt").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(link(dir.file("notes.txt").c_str(), dir.file("stderr.txt").c_str()), 0);
  make_directory(dir.file("font.dc6"));  // so that the run has something to say on stderr.txt
  write_file(dir.file("font.pcx"), small_sheet());
  RunOptions options;
  options.umask = 022;
  options.capture_terminal = true;
  const RunResult run = run_program(dir.path, {kProgram, "font.pcx"}, kProgram, options);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, kConverted);
  EXPECT_EQ(run.err, "can't write font.dc6\n");
  EXPECT_EQ(run.terminal_out, "");
  EXPECT_EQ(run.terminal_err, "");
  for (const char* name : {"stdout.txt", "stderr.txt"}) {
    SCOPED_TRACE(name);
    const struct stat info = status_of(dir.file(name));
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_nlink, 1u);
    EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(0644));
  }
  EXPECT_EQ(read_text(dir.file("notes.txt")), "keep\n");
}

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

TEST(MessageFiles, MessagesAFileCannotTakeReachTheTerminal) {
  // On a full disk each message file is made, but takes no message: they follow on the
  // terminal, after the line that names the file, said once in a run of several names.
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string terminal_out;
    std::string terminal_err;
  } cases[] = {
      {"a run that converts",
       {"../font.pcx"},
       0,
       "",
       naming_line("stdout.txt", "No space left on device") + kConverted,
       ""},
      {"a run that says why it fails",
       {"../blocked.pcx"},
       1,
       "",
       naming_line("stdout.txt", "No space left on device") + kConverted,
       naming_line("stderr.txt", "No space left on device") + "can't write ../blocked.dc6\n"},
      {"a run of two names",
       {"../font.pcx", "../blocked.pcx"},
       1,
       "",
       naming_line("stdout.txt", "No space left on device") + "../font.pcx:\n" + kConverted +
           "../blocked.pcx:\n" + kConverted,
       naming_line("stderr.txt", "No space left on device") + "can't write ../blocked.dc6\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    write_file(dir.file("font.pcx"), small_sheet());
    write_file(dir.file("blocked.pcx"), small_sheet());
    make_directory(dir.file("blocked.dc6"));
    const TmpfsDisk disk(dir.file("disk"), "64k");
    if (!disk.mounted) {
      std::printf("skipped: %s\n", disk.why_not.c_str());
      GTEST_SKIP() << disk.why_not;
    }
    fill_up(disk.path);
    RunOptions options;
    options.capture_terminal = true;
    std::vector<std::string> args = {kProgram};
    args.insert(args.end(), c.arguments.begin(), c.arguments.end());
    const RunResult run = run_program(disk.path, args, kProgram, options);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.terminal_out, c.terminal_out);
    EXPECT_EQ(run.terminal_err, c.terminal_err);
    EXPECT_EQ(file_exists(dir.file("font.dc6")), c.arguments.front() == "../font.pcx");
  }
}

TEST(MessageFiles, AFileThatFillsUpKeepsItsWholeLines) {
  // One page left on the disk: of three messages of 2000 bytes, stdout.txt takes two and part
  // of the third; it is cut back after the second, and the third follows on the terminal.
  ScratchDir dir;
  const TmpfsDisk disk(dir.file("disk"), "64k");
  if (!disk.mounted) GTEST_SKIP() << disk.why_not;
  fill_up(disk.path);
  struct stat filler;
  ASSERT_EQ(stat((disk.path + "/filler").c_str(), &filler), 0);
  ASSERT_EQ(truncate((disk.path + "/filler").c_str(), filler.st_size - 4096), 0);
  const std::string line(1999, 'm');
  std::string messages;
  for (int i = 0; i < 3; ++i) messages += std::to_string(i) + line.substr(1) + "\n";
  std::FILE* terminal = std::tmpfile();
  ASSERT_NE(terminal, nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fileno(terminal), STDOUT_FILENO);
    if (chdir(disk.path.c_str()) != 0) _exit(2);
    if (open_message_files().out.failed) _exit(3);
    std::string unwritten;
    const MessageFileFailure failure = write_message_file(MessageStream::out, messages, unwritten);
    if (!failure.failed || failure.error != ENOSPC) _exit(4);
    write_inherited_stream(MessageStream::out, unwritten);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string written = read_text(disk.path + "/stdout.txt");
  EXPECT_EQ(written, messages.substr(0, 2 * 2000));
  std::string shown;
  std::rewind(terminal);
  for (int ch; (ch = std::fgetc(terminal)) != EOF;) shown.push_back(static_cast<char>(ch));
  std::fclose(terminal);
  EXPECT_EQ(shown, messages.substr(2 * 2000));
}

}  // namespace

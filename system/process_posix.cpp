// What the program has of its process on POSIX systems: argv as given, the message files on
// descriptors 1 and 2, no console of its own, and the signals that end a run.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "system/process.h"

// --- Arguments ----------------------------------------------------------------------------

// The shell has split the words and expanded the wildcards already.
std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

// --- Message files ------------------------------------------------------------------------

namespace {

// Never through a link: a link of the user's in the file's place is left alone, and so is
// the file it points to. The descriptor is not passed on to anything the run starts.
constexpr int kMessageFileFlags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;

// Where each stream's messages go: the descriptor its stream writes to, and whether its message
// file is there, with a copy of the descriptor the program inherited in its place (-1 when
// there was none); once the file has failed to take them, the inherited one.
struct MessageDestination {
  int fd;
  std::FILE* stream;
  bool message_file;
  int inherited;
  bool file_failed;
};
MessageDestination g_destinations[] = {{STDOUT_FILENO, stdout, false, -1, false},
                                       {STDERR_FILENO, stderr, false, -1, false}};

MessageDestination& destination(MessageStream stream) {
  return g_destinations[stream == MessageStream::out ? 0 : 1];
}

// A file the run may empty and write: the running user's own, and, if a regular file, one with
// no other name, whose bytes would be another file's too.
bool is_own_file(const struct stat& info) {
  return info.st_uid == geteuid() && (!S_ISREG(info.st_mode) || info.st_nlink == 1);
}

// Removes what has `name` and makes a new, empty file there; -1, with the error, where that is
// not allowed.
int replace_message_file(const char* name, int& error) {
  if (unlink(name) != 0) {
    error = errno;
    return -1;
  }
  const int fd = open(name, kMessageFileFlags | O_CREAT | O_EXCL, 0666);
  if (fd < 0) error = errno;
  return fd;
}

// Opens `name` for writing, emptied. Answers the descriptor, or -1 with what stands in the
// file's place and the error that stopped it.
int open_message_file(const char* name, MessageFileObstacle& obstacle, int& error) {
  obstacle = MessageFileObstacle::none;
  // O_NONBLOCK makes opening a FIFO without a reader fail at once instead of waiting. Not
  // emptied yet: only a file of the user's own is.
  int fd = open(name, kMessageFileFlags | O_CREAT | O_NONBLOCK, 0666);
  if (fd >= 0) {
    struct stat info;
    if (fstat(fd, &info) == 0 && is_own_file(info) &&
        (!S_ISREG(info.st_mode) || ftruncate(fd, 0) == 0)) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    // Another user's (who could read and rewrite the run's messages) or another file's bytes
    // under a second name: they stay as they are, and a new file takes the name.
    close(fd);
    return replace_message_file(name, error);
  }
  error = errno;
  struct stat info;
  const bool exists = lstat(name, &info) == 0;
  if (exists && S_ISLNK(info.st_mode)) obstacle = MessageFileObstacle::symbolic_link;
  if (exists && S_ISFIFO(info.st_mode) && error == ENXIO) {
    obstacle = MessageFileObstacle::fifo_without_reader;
  }
  // A regular file that refuses writing, left by an earlier run as another user or made
  // read-only, would keep that run's messages: a new file takes its name where the directory
  // may be written. Anything else in its place is the user's and stays.
  if ((error == EACCES || error == EPERM) && exists && S_ISREG(info.st_mode)) {
    int replace_error = 0;
    fd = replace_message_file(name, replace_error);
    if (fd >= 0) return fd;
    if (replace_error != EACCES && replace_error != EPERM) error = replace_error;
  }
  return -1;
}

// Puts the message file `name` under the descriptor of `destination`, the one its stream writes
// to, a copy of the inherited one kept. Where the file cannot be had, the inherited stream
// takes its messages, and the answer says why; where there is no inherited stream either, a
// read-only descriptor of the root directory takes the place: writes to it fail, so the
// messages are lost, and the descriptor stays taken, so that no file opened later by the run
// can receive them.
MessageFileFailure redirect(MessageDestination& destination, const char* name) {
  MessageFileFailure failure;
  const int target = destination.fd;
  int fd = open_message_file(name, failure.obstacle, failure.error);
  if (fd >= 0) {
    if (fd != target) {  // fd == target: that descriptor was free
      destination.inherited = fcntl(target, F_DUPFD_CLOEXEC, 3);
      dup2(fd, target);
      close(fd);
    }
    destination.message_file = true;
    std::setvbuf(destination.stream, nullptr, _IOFBF, BUFSIZ);
    return failure;
  }
  if (fcntl(target, F_GETFD) != -1) {
    failure.failed = true;
    return failure;
  }
  fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 && fd != target) {
    dup2(fd, target);
    close(fd);
  }
  return failure;
}

// Writes all of `size` bytes; answers how many were written before a write failed, its error
// number in `error` (0 when none failed).
std::size_t write_all(int fd, const char* data, std::size_t size, int& error) {
  error = 0;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

MessageFilesOpened open_message_files() {
  MessageFilesOpened opened;
  opened.out = redirect(destination(MessageStream::out), "stdout.txt");
  opened.err = redirect(destination(MessageStream::err), "stderr.txt");
  return opened;
}

MessageFileFailure write_message_file(MessageStream stream, const std::string& text,
                                      std::string& unwritten) {
  MessageFileFailure failure;
  MessageDestination& to = destination(stream);
  std::fflush(to.stream);  // anything written through the stream comes first
  if (to.file_failed) {    // the terminal takes them, after the line said once
    write_inherited_stream(stream, text);
    return failure;
  }
  const off_t start = lseek(to.fd, 0, SEEK_CUR);
  int error = 0;
  const std::size_t written = write_all(to.fd, text.data(), text.size(), error);
  if (error == 0 || !to.message_file || to.inherited < 0) return failure;
  // From the first message not written whole: the file keeps the lines before it.
  const std::size_t line_end = written == 0 ? std::string::npos : text.rfind('\n', written - 1);
  const std::size_t kept = line_end == std::string::npos ? 0 : line_end + 1;
  if (start >= 0) {
    while (ftruncate(to.fd, start + static_cast<off_t>(kept)) != 0 && errno == EINTR) {
    }
  }
  unwritten = text.substr(kept);
  to.file_failed = true;
  failure.failed = true;
  failure.error = error;
  return failure;
}

void write_inherited_stream(MessageStream stream, const std::string& text) {
  const MessageDestination& to = destination(stream);
  const int fd = to.message_file ? to.inherited : to.fd;
  int error = 0;
  if (fd >= 0) write_all(fd, text.data(), text.size(), error);
}

// --- The console window -------------------------------------------------------------------

ConsoleStart console_at_start() { return ConsoleStart(); }

std::string full_path(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  std::string directory(256, '\0');
  while (getcwd(&directory[0], directory.size()) == nullptr) {
    if (errno != ERANGE) return name;
    directory.resize(2 * directory.size());
  }
  directory.resize(directory.find('\0'));
  return directory + (directory == "/" ? "" : "/") + name;
}

void show_on_console_until_key(const std::string&) {}

// --- Interruption -------------------------------------------------------------------------

namespace {

// The temporary file of the output in the making, for the signal handler; null when none.
// (A file with no name needs no handler: the system drops it when the process ends, however
// it ends.)
std::atomic<const char*> g_pending_temp{nullptr};
static_assert(ATOMIC_POINTER_LOCK_FREE == 2, "the signal handler reads the pointer");

const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What hold_interruption blocked, restored by release_interruption.
sigset_t g_previous_mask;

extern "C" void remove_pending_temp_and_die(int signal_number) {
  const char* temp = g_pending_temp.load();
  if (temp != nullptr) unlink(temp);
  // SA_RESETHAND has restored the default action; the signal is blocked until this handler
  // returns, and then ends the run with the status it always gives.
  raise(signal_number);
}

}  // namespace

void install_interruption_cleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal_number : kCleanupSignals) {
    struct sigaction old_action;
    if (sigaction(signal_number, nullptr, &old_action) != 0) continue;
    if (old_action.sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup: stays ignored
    struct sigaction action = {};
    action.sa_handler = remove_pending_temp_and_die;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigaction(signal_number, &action, nullptr);
  }
}

void hold_interruption() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : kCleanupSignals) sigaddset(&held, signal_number);
  sigprocmask(SIG_BLOCK, &held, &g_previous_mask);
}

void release_interruption() { sigprocmask(SIG_SETMASK, &g_previous_mask, nullptr); }

void set_pending_temp(const char* path) { g_pending_temp.store(path); }

void ignore_signals_of_failed_writes() {
  // Both would end the run with no message and leave a named temporary file behind; ignored,
  // the write fails (EFBIG, EPIPE) and the run answers as for any failed write.
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
}

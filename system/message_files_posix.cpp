#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "system/message_files.h"

namespace {

// Never through a link: a link of the user's in the file's place is left alone, and so is
// the file it points to. The descriptor is not passed on to anything the run starts.
constexpr int kMessageFileFlags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;

// Opens `name` for writing, emptied. Answers the descriptor, or -1 with what stands in the
// file's place and the error that stopped the first attempt.
int open_message_file(const char* name, MessageFileObstacle& obstacle, int& error) {
  // O_NONBLOCK makes opening a FIFO without a reader fail at once instead of waiting.
  int fd = open(name, kMessageFileFlags | O_CREAT | O_TRUNC | O_NONBLOCK, 0666);
  if (fd >= 0) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
  }
  error = errno;
  struct stat info;
  const bool exists = lstat(name, &info) == 0;
  obstacle = MessageFileObstacle::none;
  if (exists && S_ISLNK(info.st_mode)) obstacle = MessageFileObstacle::symbolic_link;
  if (exists && S_ISFIFO(info.st_mode) && error == ENXIO) {
    obstacle = MessageFileObstacle::fifo_without_reader;
  }
  // A regular file that refuses writing, left by an earlier run as another user or made
  // read-only, would keep that run's messages: a new file takes its name where the directory
  // may be written. Anything else in its place is the user's and stays.
  if ((error == EACCES || error == EPERM) && exists && S_ISREG(info.st_mode) && unlink(name) == 0) {
    fd = open(name, kMessageFileFlags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) return fd;
    error = errno;
  }
  return -1;
}

// Puts the message file `name` under descriptor `target`, the one `stream` writes to. Where
// the file cannot be had, the inherited stream takes its messages, and the answer says why;
// where there is no inherited stream either, a read-only descriptor of the root directory
// takes the place: writes to it fail, so the messages are lost, and the descriptor stays
// taken, so that no file opened later by the run can receive them.
MessageFileFailure redirect(int target, std::FILE* stream, const char* name) {
  MessageFileFailure failure;
  int fd = open_message_file(name, failure.obstacle, failure.error);
  if (fd >= 0) {
    if (fd != target) {  // fd == target: that descriptor was free
      dup2(fd, target);
      close(fd);
    }
    std::setvbuf(stream, nullptr, _IOFBF, BUFSIZ);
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

}  // namespace

MessageFilesOpened open_message_files() {
  MessageFilesOpened opened;
  opened.out = redirect(STDOUT_FILENO, stdout, "stdout.txt");
  opened.err = redirect(STDERR_FILENO, stderr, "stderr.txt");
  return opened;
}

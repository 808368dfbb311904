#include "driver/message_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Puts the file `name` under descriptor `target`. Where it cannot be opened, a read-only
// descriptor of the root directory takes the place instead: writes to it fail, so the
// messages are lost, and the descriptor stays taken, so that no file opened later by the run
// can receive them.
void redirect(int target, const char* name) {
  // O_NONBLOCK makes opening a FIFO without a reader fail at once instead of waiting.
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd >= 0) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  } else {
    fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (fd < 0 || fd == target) return;  // fd == target: that descriptor was free
  dup2(fd, target);
  close(fd);
}

}  // namespace

void open_message_files() {
  std::fflush(stdout);
  std::fflush(stderr);
  redirect(STDOUT_FILENO, "stdout.txt");
  redirect(STDERR_FILENO, "stderr.txt");
  std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
  std::setvbuf(stderr, nullptr, _IOFBF, BUFSIZ);
}

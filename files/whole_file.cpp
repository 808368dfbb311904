#include "files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/descriptor.h"

ReadResult read_whole_file(const std::string& path, OwnedBytes& out, long& file_size) {
  file_size = 0;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, for ever. It
  // changes nothing for the regular files that are read.
  const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.fd < 0) return ReadResult::cannot_open;
  struct stat info;
  if (fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return ReadResult::cannot_open;
  file_size = static_cast<long>(info.st_size);
  const auto size = static_cast<std::size_t>(info.st_size);
  OwnedBytes block;
  if (!reserve_bytes(block, size)) return ReadResult::no_memory;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = read(file.fd, block.data.get() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return ReadResult::cannot_open;  // error, or the file shrank under us
    done += static_cast<std::size_t>(n);
  }
  block.size = size;
  out = std::move(block);
  return ReadResult::ok;
}

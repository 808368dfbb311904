#include "dc6/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) close(fd);
  }
};

bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string directory_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

mode_t new_file_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

ReadResult read_whole_file(const std::string& path, OwnedBytes& out, long& file_size) {
  file_size = 0;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, for ever. It
  // changes nothing for the regular files that are read.
  FdCloser file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return ReadResult::cannot_open;
  struct stat info;
  if (fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return ReadResult::cannot_open;
  file_size = static_cast<long>(info.st_size);
  const auto size = static_cast<std::size_t>(info.st_size);
  OwnedBytes block;
  if (!reserve_bytes(block, size)) return ReadResult::no_memory;
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = read(file.fd, block.data.get() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return ReadResult::cannot_open;  // error, or the file shrank under us
    done += static_cast<std::size_t>(n);
  }
  block.size = size;
  out = std::move(block);
  return ReadResult::ok;
}

bool write_file_replacing(const std::string& path, const std::uint8_t* data, std::size_t size) {
  // The temporary name must stay within the system's 255-byte limit for one file name even
  // when the output's own name is close to it.
  const std::string base = path.substr(path.rfind('/') + 1, 200);  // npos + 1 == 0
  const std::string temp_name = directory_of(path) + "/." + base + ".XXXXXX";
  std::vector<char> temp(temp_name.begin(), temp_name.end());
  temp.push_back('\0');
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = write_all(fd, data, size) && fchmod(fd, new_file_mode()) == 0;
  ok = (close(fd) == 0) && ok;
  ok = ok && rename(temp.data(), path.c_str()) == 0;
  if (!ok) unlink(temp.data());
  return ok;
}

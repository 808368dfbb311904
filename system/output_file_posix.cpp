#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "system/interruption.h"
#include "system/output_file.h"
#include "system/output_file_parts.h"
#include "system/path_names.h"

namespace {

// True when the file's bytes are on the disk, or the file system has no way to ask for that
// (some FUSE and network file systems answer EINVAL or ENOTSUP).
bool flush_to_disk(int fd) {
  for (;;) {
    if (fsync(fd) == 0) return true;
    if (errno == EINTR) continue;
    return errno == EINVAL || errno == ENOSYS || errno == ENOTSUP || errno == EOPNOTSUPP;
  }
}

// Flushes the directory's entries, so that a rename done survives a power loss. Best effort:
// the output is in place already, and a directory that cannot be opened for reading (mode
// 0311, say) cannot be flushed.
void flush_directory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  while (fsync(fd) != 0 && errno == EINTR) {
  }
  close(fd);
}

// Gives the new file the permission bits of the file it replaces, if there is one, as an
// editor saving in place would. Best effort: some file systems (FAT through FUSE, some
// shares) cannot set them, and the output is written all the same. The set-user-ID and
// set-group-ID bits are kept only where the new file has the old one's owner or group: they
// would hand the writer's own rights (root's, maybe) to whoever runs the file.
void keep_permissions_of_old_file(int fd, const std::string& path) {
  struct stat old_file;
  if (stat(path.c_str(), &old_file) != 0 || !S_ISREG(old_file.st_mode)) return;
  struct stat new_file;
  if (fstat(fd, &new_file) != 0) return;
  auto mode = static_cast<mode_t>(old_file.st_mode & 07777);
  if (new_file.st_uid != old_file.st_uid) mode &= static_cast<mode_t>(~S_ISUID);
  if (new_file.st_gid != old_file.st_gid) mode &= static_cast<mode_t>(~S_ISGID);
  if ((new_file.st_mode & 07777) != mode) fchmod(fd, mode);
}

// Gives the file of no name the name `temp`: through /proc, which needs no privilege, or
// where /proc is not there by its descriptor alone (AT_EMPTY_PATH, which needs
// CAP_DAC_READ_SEARCH). 0, or the error of the last way tried.
int link_unnamed(int fd, const std::string& temp) {
  const std::string by_proc = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, by_proc.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  if (linkat(fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) == 0) return 0;
  return errno;
}

// Copies every byte of the descriptor `from` (from its start) to the end of `to`.
bool copy_bytes(int from, int to) {
  std::uint8_t buffer[1 << 16];
  off_t offset = 0;
  for (;;) {
    const ssize_t n = pread(from, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(to, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
    offset += n;
  }
}

TempAttempt link_unnamed_as(OutputFile& file, const std::string& temp) {
  const int error = link_unnamed(file.fd, temp);
  if (error == EEXIST || error == EINTR) return TempAttempt::name_taken;
  if (error != 0) return TempAttempt::failed;
  file.unnamed = false;
  return TempAttempt::made;
}

// Gives the complete file of no name a hidden temporary name beside the output. Where it
// cannot be linked at all (no /proc and no privilege), its bytes are copied into a named
// temporary file instead, flushed to the disk in turn.
bool name_unnamed_file(OutputFile& file) {
  if (make_temp_file(file, link_unnamed_as)) return true;
  const int unnamed = file.fd;
  file.fd = -1;
  file.unnamed = false;
  const bool copied = make_temp_file(file, create_temp_file) && copy_bytes(unnamed, file.fd) &&
                      flush_to_disk(file.fd);
  close(unnamed);
  return copied;
}

}  // namespace

std::uint64_t salt_seed() {
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::uint64_t>(now.tv_nsec) ^ static_cast<std::uint64_t>(now.tv_sec) << 30 ^
         static_cast<std::uint64_t>(getpid()) << 20;
}

bool open_unnamed_output(OutputFile& file) {
#ifdef O_TMPFILE
  // Read and write: should the file not be linkable at the end, its bytes are copied out.
  const int fd = open(directory_of(file.path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd >= 0) {
    file.fd = fd;
    file.unnamed = true;
    return true;
  }
  // EOPNOTSUPP (FAT, exFAT, most FUSE and network file systems), EISDIR or EINVAL (a kernel
  // without O_TMPFILE), ...: a named temporary file, which reports its own failure if any.
#else
  (void)file;
#endif
  return false;
}

TempAttempt create_temp_file(OutputFile& file, const std::string& temp) {
  const int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0)
    return errno == EEXIST || errno == EINTR ? TempAttempt::name_taken : TempAttempt::failed;
  file.fd = fd;
  return TempAttempt::made;
}

void remove_named_file(const std::string& path) { unlink(path.c_str()); }

bool write_output_bytes(OutputFile& file, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0 && !file.failed) {
    const ssize_t n = write(file.fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {  // EFBIG past a file-size limit, ENOSPC, EIO...
      file.failed = true;
      break;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return !file.failed;
}

bool commit_output_file(OutputFile& file) {
  if (file.fd < 0) return false;
  // On the disk before it takes the output's name: otherwise a power loss soon after the
  // rename could leave an empty or partial file where the old output was.
  bool ok = !file.failed && flush_to_disk(file.fd);
  if (ok && file.unnamed) ok = name_unnamed_file(file);
  if (ok) keep_permissions_of_old_file(file.fd, file.path);
  {
    const InterruptionHeld held;
    if (file.fd >= 0) ok = (close(file.fd) == 0) && ok;
    file.fd = -1;
    ok = ok && rename(file.temp_path.c_str(), file.path.c_str()) == 0;
    if (ok) {
      set_pending_temp(nullptr);
      file.temp_path.clear();
    }
  }
  if (!ok) {
    remove_temp(file);
    return false;
  }
  flush_directory(directory_of(file.path));
  return true;
}

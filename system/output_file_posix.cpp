#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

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

// The access ACL of a file (the `system.posix_acl_access` attribute), where it has one.
constexpr const char* kAccessAcl = "system.posix_acl_access";

// Gives the new file `to` the access ACL of the regular file at `path`, whose status `old_file`
// was taken without following a link. Best effort: the file may not be readable, and many file
// systems (FAT, some FUSE and network ones) have no ACLs.
void copy_access_acl(const std::string& path, const struct stat& old_file, int to) {
  const int from = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (from < 0) return;
  struct stat opened;
  // The very file whose status was taken, not one put in its place since.
  if (fstat(from, &opened) == 0 && opened.st_dev == old_file.st_dev &&
      opened.st_ino == old_file.st_ino) {
    const ssize_t size = fgetxattr(from, kAccessAcl, nullptr, 0);
    if (size > 0) {
      std::vector<char> acl(static_cast<std::size_t>(size));
      const ssize_t n = fgetxattr(from, kAccessAcl, acl.data(), acl.size());
      if (n > 0) fsetxattr(to, kAccessAcl, acl.data(), static_cast<std::size_t>(n), 0);
    }
  }
  close(from);
}

// Gives the new file what an editor saving in place keeps of the file it replaces: its
// permission bits, its group and its access ACL. Only from a regular file of the running
// user's, seen without following a link: a link or another user's file lends nothing, so that
// nobody can give root's output the mode of a set-user-ID program or of a world-writable file
// by planting one under its name; the new file keeps the mode of any new file then. Best
// effort: some file systems (FAT through FUSE, some shares) can set none of it, and the group
// is kept only where the user may give it. The set-group-ID bit is kept only where the new
// file has the old one's group: it would hand the writer's group rights to whoever runs the
// file.
void keep_permissions_of_old_file(int fd, const std::string& path) {
  struct stat old_file;
  if (fstatat(AT_FDCWD, path.c_str(), &old_file, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(old_file.st_mode)) {
    return;
  }
  struct stat new_file;
  if (fstat(fd, &new_file) != 0 || new_file.st_uid != old_file.st_uid) return;
  if (new_file.st_gid != old_file.st_gid &&
      fchown(fd, static_cast<uid_t>(-1), old_file.st_gid) == 0) {
    new_file.st_gid = old_file.st_gid;
  }
  copy_access_acl(path, old_file, fd);
  auto mode = static_cast<mode_t>(old_file.st_mode & 07777);
  if (new_file.st_gid != old_file.st_gid) mode &= static_cast<mode_t>(~S_ISGID);
  // After the ACL, whose mask the group bits are: both as the old file had them.
  fchmod(fd, mode);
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

OldOutputKind open_old_output(const std::string& path, int& fd, std::int64_t& size) {
  fd = -1;
  size = 0;
  struct stat info;
  if (fstatat(AT_FDCWD, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? OldOutputKind::none : OldOutputKind::regular;  // kept, to be safe
  }
  if (!S_ISREG(info.st_mode)) return OldOutputKind::other;
  // O_NONBLOCK: should a FIFO take its place meanwhile, it is not waited for.
  const int opened = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (opened < 0) return OldOutputKind::regular;
  struct stat now;
  if (fstat(opened, &now) != 0 || !S_ISREG(now.st_mode)) {
    close(opened);
    return OldOutputKind::regular;
  }
  fd = opened;
  size = static_cast<std::int64_t>(now.st_size);
  return OldOutputKind::regular;
}

TempAttempt link_file(const std::string& existing, const std::string& new_name) {
  if (link(existing.c_str(), new_name.c_str()) == 0) return TempAttempt::made;
  return errno == EEXIST ? TempAttempt::name_taken : TempAttempt::failed;
}

bool rename_file(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0;
}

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

OutputCommit commit_output_file(OutputFile& file) {
  if (file.fd < 0) return OutputCommit::failed;
  // On the disk before it takes the output's name: otherwise a power loss soon after the
  // rename could leave an empty or partial file where the old output was.
  bool ok = !file.failed && flush_to_disk(file.fd);
  if (ok && file.unnamed) ok = name_unnamed_file(file);
  if (ok) keep_permissions_of_old_file(file.fd, file.path);
  if (file.fd >= 0) ok = (close(file.fd) == 0) && ok;
  file.fd = -1;
  const bool keep_old = ok && old_output_differs(file);
  OutputCommit committed = OutputCommit::failed;
  {
    const InterruptionHeld held;
    if (ok) committed = put_in_place(file, keep_old);
    if (committed != OutputCommit::failed) {
      set_pending_temp(nullptr);
      file.temp_path.clear();
    }
  }
  if (committed == OutputCommit::failed) {
    remove_temp(file);
    return OutputCommit::failed;
  }
  flush_directory(directory_of(file.path));
  return committed;
}

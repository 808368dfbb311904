// Files and their names on POSIX systems: descriptors, device and inode numbers, files of no
// name, flushes, permissions and ACLs, and the executable found through /proc or PATH.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "system/files.h"
#include "system/files_parts.h"
#include "system/process.h"

// --- Reading a whole input ----------------------------------------------------------------

int open_regular_file(const std::string& path, FileSize& size) {
  size = 0;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, for ever. It
  // changes nothing for a regular file.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return -1;
  }
  size = static_cast<FileSize>(info.st_size);
  return fd;
}

void close_descriptor(int fd) { close(fd); }

std::size_t read_up_to(int fd, void* out, std::size_t size) {
  auto* p = static_cast<std::uint8_t*>(out);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool no_file_at(const std::string& path) {
  // A name too long for any file is missing too.
  struct stat info;
  return lstat(path.c_str(), &info) != 0 &&
         (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG);
}

// --- File identity ------------------------------------------------------------------------

namespace {

bool equal_ignoring_ascii_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The "C" locale: tolower changes 'A' to 'Z' only.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// What a directory shows of two exact names.
enum class Listing { both, not_both, unreadable };

// Whether the directory lists entries under both exact names. On a file system that ignores
// case two spellings of one name cannot both be listed.
Listing directory_listing(const std::string& directory, const std::string& a,
                          const std::string& b) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return Listing::unreadable;  // e.g. searchable but not readable
  bool seen_a = false;
  bool seen_b = false;
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    seen_a = seen_a || a == entry->d_name;
    seen_b = seen_b || b == entry->d_name;
  }
  const bool read_to_end = errno == 0;
  closedir(dir);
  if (seen_a && seen_b) return Listing::both;
  return read_to_end ? Listing::not_both : Listing::unreadable;
}

void take_stat(const struct stat& info, FileIdentity& identity) {
  identity.device = static_cast<std::uint64_t>(info.st_dev);
  identity.number = static_cast<std::uint64_t>(info.st_ino);
  identity.size = static_cast<std::int64_t>(info.st_size);
  identity.modified_seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
  identity.modified_nanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  identity.changed_seconds = static_cast<std::int64_t>(info.st_ctim.tv_sec);
  identity.changed_nanoseconds = static_cast<std::int64_t>(info.st_ctim.tv_nsec);
  identity.links = static_cast<std::uint64_t>(info.st_nlink);
}

bool identities_show_one_file(const FileIdentity& a, const FileIdentity& b) {
  return a.size == b.size && a.modified_seconds == b.modified_seconds &&
         a.modified_nanoseconds == b.modified_nanoseconds &&
         a.changed_seconds == b.changed_seconds && a.changed_nanoseconds == b.changed_nanoseconds &&
         a.links == b.links;
}

bool one_directory(const std::string& a, const std::string& b, int depth);

// Whether the entry `name_a` of the directory `dir_a` and `name_b` of `dir_b` (real paths:
// absolute, with no link, "." or ".."), whose files `a` and `b` show other inode numbers on
// one device, are two spellings of one entry where case is ignored: the two directories are
// one, the names differ in case only, and the directory does not list both.
bool spellings_of_one_entry(const std::string& dir_a, const std::string& name_a,
                            const std::string& dir_b, const std::string& name_b,
                            const FileIdentity& a, const FileIdentity& b, int depth) {
  if (!equal_ignoring_ascii_case(name_a, name_b) || name_a == "." || name_a == ".." ||
      !one_directory(dir_a, dir_b, depth + 1)) {
    return false;
  }
  if (name_a == name_b) return true;  // one name in one directory
  switch (directory_listing(dir_a, name_a, name_b)) {
    case Listing::both:
      return false;
    case Listing::not_both:
      return true;
    case Listing::unreadable:
      break;
  }
  // The directory cannot be listed: what the two files show decides.
  return identities_show_one_file(a, b);
}

// Whether two real paths of directories lead to one: the same device and inode, or, where
// each spelling has an inode number of its own, spellings of one entry of one parent.
bool one_directory(const std::string& a, const std::string& b, int depth) {
  if (a == b) return true;
  const FileIdentity directory_a = identify_file(a);
  const FileIdentity directory_b = identify_file(b);
  if (!directory_a.exists || !directory_b.exists || directory_a.device != directory_b.device) {
    return false;
  }
  if (directory_a.number == directory_b.number) return true;
  // No deeper than any real path can go; "/" has no parent to compare.
  if (depth > 256 || a == "/" || b == "/") return false;
  return spellings_of_one_entry(directory_of(a), file_name_part(a), directory_of(b),
                                file_name_part(b), directory_a, directory_b, depth);
}

// The real path of the directory that holds `path`'s file, or "" where it cannot be had.
std::string real_directory_of(const std::string& path) {
  char* real = realpath(directory_of(path).c_str(), nullptr);
  if (real == nullptr) return std::string();
  std::string directory = real;
  std::free(real);
  return directory;
}

}  // namespace

bool stats_show_one_file(const struct stat& a, const struct stat& b) {
  FileIdentity one;
  FileIdentity other;
  take_stat(a, one);
  take_stat(b, other);
  return identities_show_one_file(one, other);
}

FileIdentity identify_file(const std::string& path) {
  FileIdentity identity;
  identity.path = path;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return identity;
  identity.exists = true;
  take_stat(info, identity);
  return identity;
}

bool output_replaces(const FileIdentity& output, const FileIdentity& file) {
  if (output.path == file.path) return true;
  // One of them does not exist: nothing can be replaced by mistake.
  if (!output.exists || !file.exists) return false;
  if (output.device != file.device) return false;
  if (output.number == file.number) return true;
  // Some file systems that ignore case (FAT and exFAT through FUSE among them) give every
  // spelling of a name an inode number of its own: two names in one directory, told by its
  // identity however the directory is spelled ("./STDOUT.TXT", "/dir/Stdout.txt",
  // "../DIR/stdout.txt"), that differ in case only and that the directory does not list apart
  // are one entry.
  const std::string file_directory = real_directory_of(file.path);
  const std::string output_directory = real_directory_of(output.path);
  if (file_directory.empty() || output_directory.empty()) return false;
  return spellings_of_one_entry(file_directory, file_name_part(file.path), output_directory,
                                file_name_part(output.path), file, output, 0);
}

// --- Writing an output all or nothing -----------------------------------------------------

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

// --- The executable's path ----------------------------------------------------------------

namespace {

// The real path of `path` (links resolved); empty when it does not exist.
std::string real_path(const std::string& path) {
  std::unique_ptr<char, void (*)(void*)> resolved(realpath(path.c_str(), nullptr), std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

bool is_executable_file(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The command `name` (no '/') as a shell finds it: the first executable regular file of that
// name in the directories of PATH, an empty entry meaning the current directory.
std::string find_in_path(const std::string& name) {
  const char* variable = std::getenv("PATH");
  std::string search;
  if (variable != nullptr) {
    search = variable;
  } else {  // the system's default search path
    const std::size_t n = confstr(_CS_PATH, nullptr, 0);
    if (n > 0) {
      search.resize(n);
      confstr(_CS_PATH, &search[0], n);
      search.resize(n - 1);
    }
  }
  std::size_t start = 0;
  while (start <= search.size()) {
    std::size_t end = search.find(':', start);
    if (end == std::string::npos) end = search.size();
    const std::string directory = end == start ? "." : search.substr(start, end - start);
    const std::string candidate = directory + "/" + name;
    if (is_executable_file(candidate)) return candidate;
    start = end + 1;
  }
  return std::string();
}

}  // namespace

std::string real_executable_path(const char* program_path) {
  // Linux names the running executable here, already resolved.
  std::string path(PATH_MAX, '\0');
  const ssize_t n = readlink("/proc/self/exe", &path[0], path.size());
  if (n > 0 && static_cast<std::size_t>(n) < path.size()) {
    path.resize(static_cast<std::size_t>(n));
    return path;
  }
  if (program_path == nullptr || *program_path == '\0') return std::string();
  const std::string given = program_path;
  if (given.find('/') != std::string::npos) return real_path(given);
  const std::string found = find_in_path(given);
  return found.empty() ? std::string() : real_path(found);
}

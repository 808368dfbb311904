#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "files/interruption.h"
#include "files/output_file.h"
#include "files/temp_names.h"

namespace {

// --- Names ---------------------------------------------------------------------------------

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string file_name_of(const std::string& path) {
  return path.substr(path.rfind('/') + 1);  // npos + 1 == 0
}

std::uint64_t fresh_salt(unsigned attempt) {
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t x = static_cast<std::uint64_t>(now.tv_nsec) ^
                    static_cast<std::uint64_t>(now.tv_sec) << 30 ^
                    static_cast<std::uint64_t>(getpid()) << 20 ^ attempt;
  // splitmix64's finaliser: nearby inputs give unrelated names.
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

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

// --- The file and its name -------------------------------------------------------------------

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

// Creates a file of a new hidden name beside the output (O_EXCL), publishing its name to the
// signal handler.
bool create_named_temp(OutputFile& file) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const InterruptionHeld held;
    std::string temp = temp_name_for(file.path, fresh_salt(attempt));
    const int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      if (errno == EEXIST || errno == EINTR) continue;
      return false;
    }
    file.fd = fd;
    file.temp_path = std::move(temp);
    set_pending_temp(file.temp_path.c_str());
    return true;
  }
  return false;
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

// Gives the complete file of no name a hidden temporary name beside the output. Where it
// cannot be linked at all (no /proc and no privilege), its bytes are copied into a named
// temporary file instead, flushed to the disk in turn.
bool name_unnamed_file(OutputFile& file) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const InterruptionHeld held;
    std::string temp = temp_name_for(file.path, fresh_salt(attempt));
    const int error = link_unnamed(file.fd, temp);
    if (error == EEXIST || error == EINTR) continue;
    if (error != 0) break;
    file.unnamed = false;
    file.temp_path = std::move(temp);
    set_pending_temp(file.temp_path.c_str());
    return true;
  }
  const int unnamed = file.fd;
  file.fd = -1;
  file.unnamed = false;
  const bool copied =
      create_named_temp(file) && copy_bytes(unnamed, file.fd) && flush_to_disk(file.fd);
  close(unnamed);
  return copied;
}

void remove_temp(OutputFile& file) {
  const InterruptionHeld held;
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
  file.unnamed = false;
  if (!file.temp_path.empty()) unlink(file.temp_path.c_str());
  set_pending_temp(nullptr);
  file.temp_path.clear();
}

}  // namespace

OutputFile::~OutputFile() {
  if (fd >= 0 || !temp_path.empty()) remove_temp(*this);
}

bool open_output_file(const std::string& path, OutputFile& file) {
  install_interruption_cleanup();
  file.path = path;
  file.failed = false;
  file.unnamed = false;
#ifdef O_TMPFILE
  // Read and write: should the file not be linkable at the end, its bytes are copied out.
  const int fd = open(directory_of(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd >= 0) {
    file.fd = fd;
    file.unnamed = true;
    return true;
  }
  // EOPNOTSUPP (FAT, exFAT, most FUSE and network file systems), EISDIR or EINVAL (a kernel
  // without O_TMPFILE), ...: a named temporary file, which reports its own failure if any.
#endif
  // A name of our own, made new (O_EXCL), with the mode every new file gets.
  return create_named_temp(file);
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

bool write_file_replacing(const std::string& path, const void* data, std::size_t size) {
  OutputFile file;
  return open_output_file(path, file) && write_output_bytes(file, data, size) &&
         commit_output_file(file);
}

bool stats_show_one_file(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec && a.st_nlink == b.st_nlink;
}

bool output_is_input(const std::string& input_path, const std::string& output_path) {
  if (input_path == output_path) return true;
  struct stat input;
  struct stat output;
  if (stat(input_path.c_str(), &input) != 0 || stat(output_path.c_str(), &output) != 0) {
    return false;  // one of them does not exist: nothing can be replaced by mistake
  }
  if (input.st_dev != output.st_dev) return false;
  if (input.st_ino == output.st_ino) return true;
  // Some file systems that ignore case (FAT and exFAT through FUSE among them) give every
  // spelling of a name an inode number of its own. Two spellings in one directory that the
  // directory does not list apart are one entry.
  const std::string input_name = file_name_of(input_path);
  const std::string output_name = file_name_of(output_path);
  const std::string input_prefix = input_path.substr(0, input_path.size() - input_name.size());
  const std::string output_prefix = output_path.substr(0, output_path.size() - output_name.size());
  if (input_prefix != output_prefix || !equal_ignoring_ascii_case(input_name, output_name)) {
    return false;
  }
  switch (directory_listing(directory_of(input_path), input_name, output_name)) {
    case Listing::both:
      return false;
    case Listing::not_both:
      return true;
    case Listing::unreadable:
      break;
  }
  // The directory cannot be listed: what the two files show decides.
  return stats_show_one_file(input, output);
}

#include "system/file_identity_posix.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "system/file_identity.h"
#include "system/path_names.h"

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

#include "system/file_identity_posix.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>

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

}  // namespace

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
  const std::string input_name = file_name_part(input_path);
  const std::string output_name = file_name_part(output_path);
  if (directory_part(input_path) != directory_part(output_path) ||
      !equal_ignoring_ascii_case(input_name, output_name)) {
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

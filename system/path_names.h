// Where a path's directory part ends and its file-name part begins: on POSIX systems after a
// '/'; on Windows after a '/', a '\' or a drive prefix ("C:").
#ifndef DEDEVUZ_SYSTEM_PATH_NAMES_H
#define DEDEVUZ_SYSTEM_PATH_NAMES_H

#include <cstddef>
#include <string>

// The index of the first character of the file-name part: just after the last character that
// ends a directory part, or 0.
std::size_t file_name_start(const std::string& path);

// The directory part, with the separator (or drive prefix) that ends it: "" for a bare name,
// so that directory_part(p) + file_name_part(p) == p.
inline std::string directory_part(const std::string& path) {
  return path.substr(0, file_name_start(path));
}

inline std::string file_name_part(const std::string& path) {
  return path.substr(file_name_start(path));
}

// The directory that holds the path's file, as a name to open: "." for a bare name, the
// directory part without its last separator but for a root ("/", "C:\").
std::string directory_of(const std::string& path);

#endif  // DEDEVUZ_SYSTEM_PATH_NAMES_H

// Where a path's directory part ends and its file-name part begins. On POSIX systems a '/'
// ends a directory part; on Windows a '/', a '\' or a drive prefix ("C:") does. Every place
// that splits a name (the output's name, the temporary file beside the output, the choice of
// direction) asks here, so that the rule is one.
#ifndef DEDEVUZ_FILES_PATH_NAMES_H
#define DEDEVUZ_FILES_PATH_NAMES_H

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

#endif  // DEDEVUZ_FILES_PATH_NAMES_H

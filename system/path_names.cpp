#include "system/path_names.h"

std::size_t file_name_start(const std::string& path) {
#ifdef _WIN32
  // "C:name" is "name" in the current directory of drive C: the drive prefix ends the
  // directory part as a separator does. A colon elsewhere ("name:stream") is not a drive.
  const std::size_t separator = path.find_last_of("/\\");
  if (separator != std::string::npos) return separator + 1;
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive ? 2 : 0;
#else
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
#endif
}

std::string directory_of(const std::string& path) {
  const std::size_t start = file_name_start(path);
  if (start == 0) return ".";
  std::string directory = path.substr(0, start);
  const char last = directory.back();
#ifdef _WIN32
  const bool root = directory.size() == 1 || directory[directory.size() - 2] == ':';
  if ((last == '/' || last == '\\') && !root) directory.pop_back();
#else
  if (last == '/' && directory.size() > 1) directory.pop_back();
#endif
  return directory;
}

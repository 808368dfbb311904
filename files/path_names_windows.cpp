#include "files/path_names.h"

// "C:name" is "name" in the current directory of drive C: the drive prefix ends the
// directory part as a separator does. A colon elsewhere ("name:stream") is not a drive.
std::size_t file_name_start(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  if (separator != std::string::npos) return separator + 1;
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive ? 2 : 0;
}

/*
 * Finds the name after the last '/': "a/b" gives 2, "b" 0.
 */
#include "files/path_names.h"

std::size_t file_name_start(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

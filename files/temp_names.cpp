/*
 * Builds a hidden sibling name from a path and a salt.
 */
#include "files/temp_names.h"

#include "files/path_names.h"

std::string temp_name_for(const std::string& path, std::uint64_t salt) {
  std::string base = file_name_part(path);
  std::size_t keep = base.size() < 200 ? base.size() : 200;
  // A continuation byte at the cut means a split character: back up.
  while (keep > 0 && keep < base.size() &&
         (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) {
    --keep;
  }
  base.resize(keep);
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  // Lowest base-36 digit first: salt 37 gives "bbaaaaaa".
  for (int i = 0; i < 8; ++i) {
    suffix += kLetters[salt % 36];
    salt /= 36;
  }
  return directory_part(path) + "." + base + "." + suffix;
}

// The hidden temporary name an output is written under beside its final name, the same on
// every system.
#ifndef DEDEVUZ_FILES_TEMP_NAMES_H
#define DEDEVUZ_FILES_TEMP_NAMES_H

#include <cstdint>
#include <string>

// ".<name>.<8 letters from salt>" in the directory of `path`. At most 200 bytes of the output's
// name are kept (cut between characters of UTF-8), so that the temporary name stays within the
// limit of one file name (255 bytes, or 255 UTF-16 units on Windows) even when the output's own
// name is close to it.
std::string temp_name_for(const std::string& path, std::uint64_t salt);

#endif  // DEDEVUZ_FILES_TEMP_NAMES_H

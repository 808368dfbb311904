// Windows only: names are held as UTF-8 inside the program and handed to the system's
// wide-character functions as UTF-16.
#ifndef DEDEVUZ_SYSTEM_WINDOWS_NAMES_H
#define DEDEVUZ_SYSTEM_WINDOWS_NAMES_H

#include <string>

std::wstring wide_from_utf8(const std::string& text);
std::string utf8_from_wide(const std::wstring& text);

// The name to give CreateFileW and the others for `path` (UTF-8): as it is while its full
// form is shorter than MAX_PATH; beyond that the full form (relative names made absolute,
// '/' turned into '\') behind the "\\?\" prefix that lifts the limit.
std::wstring windows_path(const std::string& path);

#endif  // DEDEVUZ_SYSTEM_WINDOWS_NAMES_H

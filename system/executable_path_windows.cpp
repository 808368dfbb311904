#include <windows.h>

#include "system/executable_path.h"
#include "system/windows_names.h"

// The program path of the command line is not needed: the system knows which file it loaded.
std::string real_executable_path(const char*) {
  // Paths reach 32767 characters behind "\\?\"; the buffer grows until the name fits.
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, &name[0], static_cast<DWORD>(name.size()));
    if (n == 0) return std::string();
    if (n < name.size()) {
      name.resize(n);
      break;
    }
    if (name.size() >= 32768) return std::string();
    name.resize(name.size() * 2);
  }
  // Shown as Windows writes it elsewhere ("C:\tools\dedevuz.exe"): the prefix that lifts the
  // length limit goes, and comes back wherever the file system is asked about a long name.
  if (name.compare(0, 8, L"\\\\?\\UNC\\") == 0) {
    name = L"\\\\" + name.substr(8);
  } else if (name.compare(0, 4, L"\\\\?\\") == 0) {
    name = name.substr(4);
  }
  return utf8_from_wide(name);
}

// Windows only: names handed to the system's wide-character functions, and handles closed
// with their scope.
#ifndef DEDEVUZ_SYSTEM_WINDOWS_SUPPORT_H
#define DEDEVUZ_SYSTEM_WINDOWS_SUPPORT_H

#include <windows.h>

#include <string>

// --- Names --------------------------------------------------------------------------------
// Names are held as UTF-8 inside the program and handed to the system's wide-character
// functions as UTF-16.

std::wstring wide_from_utf8(const std::string& text);
std::string utf8_from_wide(const std::wstring& text);

// The name to give CreateFileW and the others for `path` (UTF-8): as it is while its full
// form is shorter than MAX_PATH; beyond that the full form (relative names made absolute,
// '/' turned into '\') behind the "\\?\" prefix that lifts the limit.
std::wstring windows_path(const std::string& path);

// --- Handles ------------------------------------------------------------------------------
// A handle closed when it goes out of scope (Descriptor, in system/files.h, is its POSIX
// counterpart).

struct Handle {
  HANDLE handle;
  explicit Handle(HANDLE h) : handle(h) {}
  ~Handle() {
    if (valid()) CloseHandle(handle);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
  HANDLE release() {
    const HANDLE h = handle;
    handle = INVALID_HANDLE_VALUE;
    return h;
  }
};

#endif  // DEDEVUZ_SYSTEM_WINDOWS_SUPPORT_H

// Windows only: a handle closed when it goes out of scope (system/whole_file.h has its POSIX
// counterpart).
#ifndef DEDEVUZ_SYSTEM_HANDLE_WINDOWS_H
#define DEDEVUZ_SYSTEM_HANDLE_WINDOWS_H

#include <windows.h>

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

#endif  // DEDEVUZ_SYSTEM_HANDLE_WINDOWS_H

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>

#include "system/handle_windows.h"
#include "system/interruption.h"
#include "system/output_file.h"
#include "system/output_file_parts.h"
#include "system/windows_names.h"

namespace {

// WriteFile counts in 32 bits: larger writes go in pieces.
constexpr std::size_t kLargestWrite = std::size_t{1} << 30;

}  // namespace

std::uint64_t salt_seed() {
  LARGE_INTEGER counter = {};
  QueryPerformanceCounter(&counter);
  return static_cast<std::uint64_t>(counter.QuadPart) ^
         static_cast<std::uint64_t>(GetCurrentProcessId()) << 40;
}

// Windows has no file of no name: every output is written under a temporary name.
bool open_unnamed_output(OutputFile&) { return false; }

TempAttempt create_temp_file(OutputFile& file, const std::string& temp) {
  // A name of our own, made new; shared for deletion, so that the interruption handler can
  // remove it while it is open.
  Handle handle{CreateFileW(windows_path(temp).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (!handle.valid()) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return TempAttempt::name_taken;
    return TempAttempt::failed;
  }
  const int fd =
      _open_osfhandle(reinterpret_cast<std::intptr_t>(handle.handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    DeleteFileW(windows_path(temp).c_str());  // gone once the handle is closed
    return TempAttempt::failed;
  }
  handle.release();
  file.fd = fd;
  return TempAttempt::made;
}

void remove_named_file(const std::string& path) { DeleteFileW(windows_path(path).c_str()); }

bool write_output_bytes(OutputFile& file, const void* data, std::size_t size) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.fd));
  if (handle == INVALID_HANDLE_VALUE) file.failed = true;
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0 && !file.failed) {
    const std::size_t piece = size < kLargestWrite ? size : kLargestWrite;
    DWORD n = 0;
    if (!WriteFile(handle, p, static_cast<DWORD>(piece), &n, nullptr) || n == 0) {
      file.failed = true;
      break;
    }
    p += n;
    size -= n;
  }
  return !file.failed;
}

bool commit_output_file(OutputFile& file) {
  if (file.fd < 0) return false;
  bool ok = !file.failed;
  {
    const InterruptionHeld held;
    // The bytes reach the disk before the name does, so that a crash leaves the old file or
    // the whole new one.
    ok = ok && FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.fd)));
    ok = (_close(file.fd) == 0) && ok;
    file.fd = -1;
    // An old output that another program holds open without sharing deletion is not replaced:
    // the move fails, and the old output stays as it was.
    ok = ok && MoveFileExW(windows_path(file.temp_path).c_str(), windows_path(file.path).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (ok) {
      set_pending_temp(nullptr);
      file.temp_path.clear();
    }
  }
  if (!ok) remove_temp(file);
  return ok;
}

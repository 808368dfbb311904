#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>

#include "files/handle_windows.h"
#include "files/interruption.h"
#include "files/output_file.h"
#include "files/path_names.h"
#include "files/temp_names.h"
#include "files/windows_names.h"

namespace {

// WriteFile counts in 32 bits: larger writes go in pieces.
constexpr std::size_t kLargestWrite = std::size_t{1} << 30;

std::uint64_t fresh_salt(unsigned attempt) {
  LARGE_INTEGER counter = {};
  QueryPerformanceCounter(&counter);
  std::uint64_t x = static_cast<std::uint64_t>(counter.QuadPart) ^
                    static_cast<std::uint64_t>(GetCurrentProcessId()) << 40 ^ attempt;
  // splitmix64's finaliser: nearby inputs give unrelated names.
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

void remove_temp(OutputFile& file) {
  const InterruptionHeld held;
  if (file.fd >= 0) _close(file.fd);
  file.fd = -1;
  if (!file.temp_path.empty()) DeleteFileW(windows_path(file.temp_path).c_str());
  set_pending_temp(nullptr);
  file.temp_path.clear();
}

// The file's identity: its volume's serial number and its index there. False when the name
// opens nothing.
bool identify(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  // No access asked for: only the attributes are read. Directories open too (backup
  // semantics); links are followed, as the write would follow them.
  const Handle file{CreateFileW(windows_path(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
  return file.valid() && GetFileInformationByHandle(file.handle, &info);
}

}  // namespace

OutputFile::~OutputFile() {
  if (fd >= 0 || !temp_path.empty()) remove_temp(*this);
}

bool open_output_file(const std::string& path, OutputFile& file) {
  install_interruption_cleanup();
  file.path = path;
  file.failed = false;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const InterruptionHeld held;
    std::string temp = temp_name_for(path, fresh_salt(attempt));
    // A name of our own, made new; shared for deletion, so that the interruption handler can
    // remove it while it is open.
    Handle handle{CreateFileW(windows_path(temp).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (!handle.valid()) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return false;
    }
    const int fd =
        _open_osfhandle(reinterpret_cast<std::intptr_t>(handle.handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      DeleteFileW(windows_path(temp).c_str());  // gone once the handle is closed
      return false;
    }
    handle.release();
    file.fd = fd;
    file.temp_path = std::move(temp);
    set_pending_temp(file.temp_path.c_str());
    return true;
  }
  return false;
}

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

bool write_file_replacing(const std::string& path, const void* data, std::size_t size) {
  OutputFile file;
  return open_output_file(path, file) && write_output_bytes(file, data, size) &&
         commit_output_file(file);
}

bool output_is_input(const std::string& input_path, const std::string& output_path) {
  if (input_path == output_path) return true;
  // Two names of one file: spellings that differ in case only (NTFS and FAT ignore case),
  // "dir\..\a", short 8.3 names, hard links and links all open the same file.
  BY_HANDLE_FILE_INFORMATION input;
  BY_HANDLE_FILE_INFORMATION output;
  if (!identify(input_path, input) || !identify(output_path, output)) {
    return false;  // one of them does not exist: nothing can be replaced by mistake
  }
  return input.dwVolumeSerialNumber == output.dwVolumeSerialNumber &&
         input.nFileIndexHigh == output.nFileIndexHigh &&
         input.nFileIndexLow == output.nFileIndexLow;
}

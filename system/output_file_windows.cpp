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

// ReadFile and WriteFile count in 32 bits: larger reads and writes go in pieces.
constexpr std::size_t kLargestPiece = std::size_t{1} << 30;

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

OldOutputKind open_old_output(const std::string& path, int& fd, std::int64_t& size) {
  fd = -1;
  size = 0;
  // A link or junction is opened itself, never followed.
  Handle file{CreateFileW(windows_path(path).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                          nullptr)};
  if (!file.valid()) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return OldOutputKind::none;
    return OldOutputKind::regular;  // there, but not to be read: kept, to be safe
  }
  FILE_ATTRIBUTE_TAG_INFO tag = {};
  LARGE_INTEGER bytes;
  if (GetFileType(file.handle) != FILE_TYPE_DISK ||
      !GetFileInformationByHandleEx(file.handle, FileAttributeTagInfo, &tag, sizeof tag) ||
      (tag.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
      !GetFileSizeEx(file.handle, &bytes)) {
    return OldOutputKind::other;
  }
  const int opened =
      _open_osfhandle(reinterpret_cast<std::intptr_t>(file.handle), _O_RDONLY | _O_BINARY);
  if (opened < 0) return OldOutputKind::regular;
  file.release();
  fd = opened;
  size = bytes.QuadPart;
  return OldOutputKind::regular;
}

TempAttempt link_file(const std::string& existing, const std::string& new_name) {
  // A file that another program holds open without sharing deletion can be neither renamed nor
  // replaced, and a second name given it could not be taken back: it is given none.
  const Handle deletable{CreateFileW(windows_path(existing).c_str(), DELETE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                     nullptr)};
  if (!deletable.valid()) return TempAttempt::failed;
  if (CreateHardLinkW(windows_path(new_name).c_str(), windows_path(existing).c_str(), nullptr)) {
    return TempAttempt::made;
  }
  const DWORD error = GetLastError();
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? TempAttempt::name_taken
                                                                     : TempAttempt::failed;
}

bool rename_file(const std::string& from, const std::string& to) {
  // An older file that another program holds open without sharing deletion is not replaced:
  // the move fails, and that file stays as it was.
  return MoveFileExW(windows_path(from).c_str(), windows_path(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool write_output_bytes(OutputFile& file, const void* data, std::size_t size) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.fd));
  if (handle == INVALID_HANDLE_VALUE) file.failed = true;
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0 && !file.failed) {
    const std::size_t piece = size < kLargestPiece ? size : kLargestPiece;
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

OutputCommit commit_output_file(OutputFile& file) {
  if (file.fd < 0) return OutputCommit::failed;
  // The bytes reach the disk before the name does, so that a crash leaves the old file or
  // the whole new one.
  bool ok = !file.failed && FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.fd)));
  ok = (_close(file.fd) == 0) && ok;
  file.fd = -1;
  const bool keep_old = ok && old_output_differs(file);
  OutputCommit committed = OutputCommit::failed;
  {
    const InterruptionHeld held;
    if (ok) committed = put_in_place(file, keep_old);
    if (committed != OutputCommit::failed) {
      set_pending_temp(nullptr);
      file.temp_path.clear();
    }
  }
  if (committed == OutputCommit::failed) remove_temp(file);
  return committed;
}

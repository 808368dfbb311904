// Files and their names on Windows: handles behind C runtime descriptors, volume serial
// numbers and file indexes, named temporary files, and the executable the system loaded.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>

#include "system/files.h"
#include "system/files_parts.h"
#include "system/process.h"
#include "system/windows_support.h"

// --- Reading a whole input ----------------------------------------------------------------

namespace {

// ReadFile counts in 32 bits: larger reads go in pieces.
constexpr std::size_t kLargestRead = std::size_t{1} << 30;

}  // namespace

int open_regular_file(const std::string& path, FileSize& size) {
  size = 0;
  // Others may read, write, rename or delete the file meanwhile, as on POSIX systems. Without
  // FILE_FLAG_BACKUP_SEMANTICS a directory does not open.
  Handle file{CreateFileW(windows_path(path).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (!file.valid()) return -1;
  // A device ("NUL", "CON", "COM1") or a pipe is not a file to read whole.
  LARGE_INTEGER bytes;
  if (GetFileType(file.handle) != FILE_TYPE_DISK || !GetFileSizeEx(file.handle, &bytes)) {
    return -1;
  }
  const int fd =
      _open_osfhandle(reinterpret_cast<std::intptr_t>(file.handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) return -1;
  file.release();
  size = bytes.QuadPart;
  return fd;
}

void close_descriptor(int fd) { _close(fd); }

std::size_t read_up_to(int fd, void* out, std::size_t size) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return 0;
  auto* p = static_cast<std::uint8_t*>(out);
  std::size_t done = 0;
  while (done < size) {
    const std::size_t piece = size - done < kLargestRead ? size - done : kLargestRead;
    DWORD n = 0;
    if (!ReadFile(handle, p + done, static_cast<DWORD>(piece), &n, nullptr) || n == 0) break;
    done += n;
  }
  return done;
}

bool no_file_at(const std::string& path) {
  if (GetFileAttributesW(windows_path(path).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  // A name no file can have (a wildcard in it, or too long) is missing too.
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_FILENAME_EXCED_RANGE;
}

// --- File identity ------------------------------------------------------------------------

FileIdentity identify_file(const std::string& path) {
  FileIdentity identity;
  identity.path = path;
  // No access asked for: only the attributes are read. Directories open too (backup
  // semantics); links are followed, as the write would follow them.
  const Handle file{CreateFileW(windows_path(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
  BY_HANDLE_FILE_INFORMATION info;
  if (!file.valid() || !GetFileInformationByHandle(file.handle, &info)) return identity;
  identity.exists = true;
  identity.device = info.dwVolumeSerialNumber;
  identity.number = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  return identity;
}

bool output_replaces(const FileIdentity& output, const FileIdentity& file) {
  if (output.path == file.path) return true;
  // Two names of one file: spellings that differ in case only (NTFS and FAT ignore case),
  // "dir\..\a", short 8.3 names, hard links and links all open the same file. One of them
  // that does not exist cannot be replaced by mistake.
  return output.exists && file.exists && output.device == file.device &&
         output.number == file.number;
}

// --- Writing an output all or nothing -----------------------------------------------------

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

// --- The executable's path ----------------------------------------------------------------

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

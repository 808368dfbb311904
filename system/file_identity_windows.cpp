#include <windows.h>

#include "system/file_identity.h"
#include "system/handle_windows.h"
#include "system/windows_names.h"

namespace {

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

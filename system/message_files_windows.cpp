#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "system/handle_windows.h"
#include "system/message_files.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A link or junction in the file's place is opened itself, never followed.
constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;

bool is_plain_file(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
         (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// Why a message file could not be written.
enum class MessageFileProblem {
  directory,      // a directory has its name
  link,           // a link has its name, and is not followed
  cannot_create,  // it cannot be created, nor an old one replaced
};

// The message file `name`, created or emptied. A file of that name that cannot be opened for
// writing (not ours, or held by another program) is deleted and made anew, where the
// directory allows. Sets `problem` and answers an invalid handle where there is no file to
// write.
HANDLE open_message_file(const wchar_t* name, MessageFileProblem& problem) {
  Handle file{CreateFileW(name, GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS, kFlags, nullptr)};
  if (!file.valid()) {
    const DWORD attributes = GetFileAttributesW(name);
    problem = MessageFileProblem::cannot_create;
    if (attributes == INVALID_FILE_ATTRIBUTES) return INVALID_HANDLE_VALUE;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      problem = MessageFileProblem::link;
      return INVALID_HANDLE_VALUE;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      problem = MessageFileProblem::directory;
      return INVALID_HANDLE_VALUE;
    }
    if (!DeleteFileW(name)) return INVALID_HANDLE_VALUE;
    file.handle = CreateFileW(name, GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW, kFlags, nullptr);
    if (!file.valid()) return INVALID_HANDLE_VALUE;
  }
  if (!is_plain_file(file.handle)) {
    problem = MessageFileProblem::link;
    return INVALID_HANDLE_VALUE;
  }
  if (!SetEndOfFile(file.handle)) {  // emptied: the file position is 0
    problem = MessageFileProblem::cannot_create;
    return INVALID_HANDLE_VALUE;
  }
  return file.release();
}

// Puts the file `name` under the C runtime's descriptor `target` and the system's standard
// handle `which`. Where there is no file to write, the stream stays where the program found
// it (the console, as a rule), and the answer says why.
MessageFileFailure redirect(int target, DWORD which, const wchar_t* name) {
  MessageFileFailure failure;
  MessageFileProblem problem = MessageFileProblem::cannot_create;
  const HANDLE file = open_message_file(name, problem);
  if (file == INVALID_HANDLE_VALUE) {
    _setmode(target, _O_BINARY);
    // In the words of the POSIX build: the system's text for the error, or the link.
    failure.failed = true;
    if (problem == MessageFileProblem::link) failure.obstacle = MessageFileObstacle::symbolic_link;
    failure.error = problem == MessageFileProblem::directory ? EISDIR : EACCES;
    return failure;
  }
  const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(file);
    return failure;
  }
  if (fd != target) {
    _dup2(fd, target);
    _close(fd);
  }
  // Binary: the bytes are those of the POSIX build, each line ending in "\n" alone.
  _setmode(target, _O_BINARY);
  SetStdHandle(which, reinterpret_cast<HANDLE>(_get_osfhandle(target)));
  return failure;
}

}  // namespace

MessageFilesOpened open_message_files() {
  std::fflush(stdout);
  std::fflush(stderr);
  MessageFilesOpened opened;
  opened.out = redirect(_fileno(stdout), STD_OUTPUT_HANDLE, L"stdout.txt");
  opened.err = redirect(_fileno(stderr), STD_ERROR_HANDLE, L"stderr.txt");
  std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
  std::setvbuf(stderr, nullptr, _IOFBF, BUFSIZ);
  return opened;
}

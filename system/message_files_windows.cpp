#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "system/handle_windows.h"
#include "system/message_files.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// A link or junction in the file's place is opened itself, never followed.
constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;

// Why a message file could not be written.
enum class MessageFileProblem {
  directory,      // a directory has its name
  link,           // a link or another reparse point has its name, and is not followed
  fifo,           // a FIFO has its name (under Wine, one of the file system)
  cannot_create,  // it cannot be created, nor an old one replaced
};

// The final path of an open file or directory ("\\?\C:\dir\name"), or "" where the system
// cannot tell.
std::wstring final_path(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (int tries = 0; tries < 2; ++tries) {
    const DWORD n = GetFinalPathNameByHandleW(handle, &path[0], static_cast<DWORD>(path.size()), 0);
    if (n == 0) return std::wstring();
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(n);  // the size needed, its terminator counted
  }
  return std::wstring();
}

// True when the open file is the entry `name` of the current directory itself, not a file
// that a link there leads to. Windows opens a link itself (FILE_FLAG_OPEN_REPARSE_POINT), and
// its attributes tell; Wine follows a link of the file system all the same, and shows no
// reparse point, but the file it opened has another path. Where a path cannot be had, the
// attributes alone decide.
bool is_the_entry_itself(HANDLE file, const wchar_t* name) {
  const Handle directory{
      CreateFileW(L".", 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
  if (!directory.valid()) return true;
  std::wstring expected = final_path(directory.handle);
  const std::wstring opened = final_path(file);
  if (expected.empty() || opened.empty()) return true;
  if (expected.back() != L'\\') expected += L'\\';
  expected += name;
  return CompareStringOrdinal(expected.c_str(), static_cast<int>(expected.size()), opened.c_str(),
                              static_cast<int>(opened.size()), TRUE) == CSTR_EQUAL;
}

// What the open handle is, where it is not a plain file of the name's own to write: a FIFO,
// a directory, a link. `links` receives its number of names.
bool is_plain_file(HANDLE file, const wchar_t* name, MessageFileProblem& problem, DWORD& links) {
  problem = MessageFileProblem::cannot_create;
  const DWORD type = GetFileType(file);
  if (type == FILE_TYPE_PIPE) {
    problem = MessageFileProblem::fifo;
    return false;
  }
  FILE_ATTRIBUTE_TAG_INFO tag = {};
  BY_HANDLE_FILE_INFORMATION info;
  if (type != FILE_TYPE_DISK ||
      !GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) ||
      !GetFileInformationByHandle(file, &info)) {
    return false;
  }
  if (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    problem = MessageFileProblem::link;
    return false;
  }
  if (tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    problem = MessageFileProblem::directory;
    return false;
  }
  if (!is_the_entry_itself(file, name)) {
    problem = MessageFileProblem::link;
    return false;
  }
  links = info.nNumberOfLinks;
  return true;
}

// A new file of the name, made where nothing is. ERROR_FILE_EXISTS where something is.
HANDLE create_new(const wchar_t* name) {
  return CreateFileW(name, GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW, kFlags, nullptr);
}

// The message file `name`, created or emptied. A file of that name that cannot be opened for
// writing (not ours, or held by another program), or that has other names (a hard link, whose
// bytes are another file's), is deleted and made anew, where the directory allows. Sets
// `problem` and answers an invalid handle where there is no file to write.
HANDLE open_message_file(const wchar_t* name, MessageFileProblem& problem) {
  problem = MessageFileProblem::cannot_create;
  // Never OPEN_ALWAYS: under Wine a link to nothing would create the file it names.
  Handle file{CreateFileW(name, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, kFlags, nullptr)};
  if (!file.valid()) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
      file.handle = create_new(name);
      if (file.valid()) return file.release();
      // Not there to open, yet there to create: a link that leads nowhere.
      if (GetLastError() == ERROR_FILE_EXISTS) problem = MessageFileProblem::link;
      return INVALID_HANDLE_VALUE;
    }
    const DWORD attributes = GetFileAttributesW(name);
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
    file.handle = create_new(name);
    return file.valid() ? file.release() : INVALID_HANDLE_VALUE;
  }
  DWORD links = 0;
  if (!is_plain_file(file.handle, name, problem, links)) return INVALID_HANDLE_VALUE;
  if (links > 1) {
    CloseHandle(file.release());
    if (!DeleteFileW(name)) return INVALID_HANDLE_VALUE;
    file.handle = create_new(name);
    return file.valid() ? file.release() : INVALID_HANDLE_VALUE;
  }
  if (!SetEndOfFile(file.handle)) return INVALID_HANDLE_VALUE;  // emptied: the position is 0
  return file.release();
}

// Where each stream's messages go: the C runtime's descriptor its stream writes to, and whether
// its message file is there, with a copy of the descriptor the program inherited in its place
// (-1 when there was none).
struct MessageDestination {
  std::FILE* stream;
  DWORD which;  // the system's standard handle
  bool message_file;
  int inherited;
  bool file_failed;  // the file has failed to take messages: the inherited one takes them
};
MessageDestination g_destinations[] = {{stdout, STD_OUTPUT_HANDLE, false, -1, false},
                                       {stderr, STD_ERROR_HANDLE, false, -1, false}};

MessageDestination& destination(MessageStream stream) {
  return g_destinations[stream == MessageStream::out ? 0 : 1];
}

// Puts the file `name` under the C runtime's descriptor and the system's standard handle of
// `destination`. Where there is no file to write, the stream stays where the program found it
// (the console, as a rule), and the answer says why.
MessageFileFailure redirect(MessageDestination& destination, const wchar_t* name) {
  MessageFileFailure failure;
  const int target = _fileno(destination.stream);
  MessageFileProblem problem = MessageFileProblem::cannot_create;
  const HANDLE file = open_message_file(name, problem);
  if (file == INVALID_HANDLE_VALUE) {
    _setmode(target, _O_BINARY);
    // In the words of the POSIX build: the system's text for the error, or the obstacle.
    failure.failed = true;
    if (problem == MessageFileProblem::link) failure.obstacle = MessageFileObstacle::symbolic_link;
    if (problem == MessageFileProblem::fifo) failure.obstacle = MessageFileObstacle::fifo;
    failure.error = problem == MessageFileProblem::directory ? EISDIR : EACCES;
    return failure;
  }
  const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(file);
    return failure;
  }
  if (fd != target) {
    if (_get_osfhandle(target) != -1) {
      destination.inherited = _dup(target);
      if (destination.inherited >= 0) _setmode(destination.inherited, _O_BINARY);
    }
    _dup2(fd, target);
    _close(fd);
  }
  destination.message_file = true;
  // Binary: the bytes are those of the POSIX build, each line ending in "\n" alone.
  _setmode(target, _O_BINARY);
  SetStdHandle(destination.which, reinterpret_cast<HANDLE>(_get_osfhandle(target)));
  return failure;
}

// The error number (errno) of the POSIX build for a write that failed with `error`.
int posix_error_of_write(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    default:
      return EIO;
  }
}

// Writes all of `size` bytes; answers how many were written before a write failed, its error
// number in `error` (0 when none failed).
std::size_t write_all(int fd, const char* data, std::size_t size, int& error) {
  error = 0;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  std::size_t done = 0;
  while (done < size) {
    DWORD n = 0;
    const std::size_t piece = size - done < (1u << 30) ? size - done : (1u << 30);
    if (handle == INVALID_HANDLE_VALUE ||
        !WriteFile(handle, data + done, static_cast<DWORD>(piece), &n, nullptr) || n == 0) {
      error = posix_error_of_write(GetLastError());
      break;
    }
    done += n;
  }
  return done;
}

}  // namespace

MessageFilesOpened open_message_files() {
  std::fflush(stdout);
  std::fflush(stderr);
  MessageFilesOpened opened;
  opened.out = redirect(destination(MessageStream::out), L"stdout.txt");
  opened.err = redirect(destination(MessageStream::err), L"stderr.txt");
  std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
  std::setvbuf(stderr, nullptr, _IOFBF, BUFSIZ);
  return opened;
}

MessageFileFailure write_message_file(MessageStream stream, const std::string& text,
                                      std::string& unwritten) {
  MessageFileFailure failure;
  MessageDestination& to = destination(stream);
  std::fflush(to.stream);  // anything written through the stream comes first
  if (to.file_failed) {    // the console takes them, after the line said once
    write_inherited_stream(stream, text);
    return failure;
  }
  const int fd = _fileno(to.stream);
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  LARGE_INTEGER start = {};
  const LARGE_INTEGER none = {};
  const bool positioned = SetFilePointerEx(handle, none, &start, FILE_CURRENT) != 0;
  int error = 0;
  const std::size_t written = write_all(fd, text.data(), text.size(), error);
  if (error == 0 || !to.message_file || to.inherited < 0) return failure;
  // From the first message not written whole: the file keeps the lines before it.
  const std::size_t line_end = written == 0 ? std::string::npos : text.rfind('\n', written - 1);
  const std::size_t kept = line_end == std::string::npos ? 0 : line_end + 1;
  if (positioned) {
    LARGE_INTEGER end = start;
    end.QuadPart += static_cast<LONGLONG>(kept);
    if (SetFilePointerEx(handle, end, nullptr, FILE_BEGIN)) SetEndOfFile(handle);
  }
  unwritten = text.substr(kept);
  to.file_failed = true;
  failure.failed = true;
  failure.error = error;
  return failure;
}

void write_inherited_stream(MessageStream stream, const std::string& text) {
  const MessageDestination& to = destination(stream);
  const int fd = to.message_file ? to.inherited : _fileno(to.stream);
  int error = 0;
  if (fd >= 0) write_all(fd, text.data(), text.size(), error);
}

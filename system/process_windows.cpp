// What the program has of its process on Windows: the command line split and expanded from
// its UTF-16 form, the message files, the console window, and Ctrl-C and the window closed.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "system/files.h"
#include "system/process.h"
#include "system/windows_support.h"

// --- Arguments ----------------------------------------------------------------------------

// The MinGW start-up would expand wildcards itself, from the system's narrow code page: it
// is told not to, so that the command line is expanded once, here, from its UTF-16 form.
extern "C" {
int _dowildcard = 0;
}

namespace {

// A response file holds a few names: one larger than this is not one.
constexpr FileSize kLargestResponseFile = FileSize{1} << 20;

// The words of the response file `name`, when it is a text file (response_file_text): a sheet
// whose name begins with '@' stays a name.
bool read_response_file(const std::string& name, std::vector<std::string>& words) {
  FileSize size = 0;
  const Descriptor file{open_regular_file(name, size)};
  if (file.fd < 0 || size > kLargestResponseFile) return false;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (read_up_to(file.fd, &bytes[0], bytes.size()) != bytes.size()) return false;
  std::string text;
  if (!response_file_text(bytes, text)) return false;
  words = split_command_words(text, WordSource::response_file);
  return true;
}

void add_expanded(const std::string& word, std::vector<std::string>& arguments) {
  if (has_wildcard(word)) {
    const std::vector<std::string> names = names_matching(word);
    if (!names.empty()) {
      // A file the pattern found is a name, even one that begins with "--" as options do.
      for (const std::string& name : names) {
        arguments.push_back(name.compare(0, 2, "--") == 0 ? ".\\" + name : name);
      }
      return;
    }
  }
  arguments.push_back(word);
}

}  // namespace

std::vector<std::string> program_arguments(int, char**) {
  const std::vector<std::string> words =
      split_command_words(utf8_from_wide(GetCommandLineW()), WordSource::command_line);
  std::vector<std::string> arguments;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    std::vector<std::string> response;
    if (i == 0) {
      arguments.push_back(word);  // the program's name
    } else if (word.size() > 1 && word[0] == '@' && read_response_file(word.substr(1), response)) {
      for (const std::string& listed : response) add_expanded(listed, arguments);
    } else {
      add_expanded(word, arguments);
    }
  }
  return arguments;
}

// --- Wildcard names -----------------------------------------------------------------------

namespace {

std::wstring upper_case(const std::wstring& text) {
  if (text.empty()) return text;
  std::wstring upper(text);
  LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.c_str(), static_cast<int>(text.size()),
                &upper[0], static_cast<int>(upper.size()), nullptr, nullptr, 0);
  return upper;
}

// '*' and '?' over the whole name. The system's own search also matches a name through its
// short 8.3 form ("*.dc6" finds "font.dc6x", whose short name is FONT~1.DC6): each name it
// finds is matched again here, on its long name only.
bool matches(const std::wstring& pattern, const std::wstring& name) {
  std::size_t p = 0, n = 0;
  std::size_t star = std::wstring::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      resume = n;
    } else if (star != std::wstring::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

bool before(const std::wstring& a, const std::wstring& b) {
  const int order = CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                         static_cast<int>(b.size()), TRUE);
  if (order != CSTR_EQUAL) return order == CSTR_LESS_THAN;
  return a < b;
}

}  // namespace

std::vector<std::string> names_matching(const std::string& pattern) {
  const std::string directory = directory_part(pattern);
  if (directory.find_first_of("*?") != std::string::npos) return {};
  std::wstring wanted = upper_case(wide_from_utf8(file_name_part(pattern)));
  if (wanted == L"*.*") wanted = L"*";
  std::vector<std::wstring> found;
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileExW(windows_path(pattern).c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return {};
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    if (matches(wanted, upper_case(name))) found.push_back(name);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  std::sort(found.begin(), found.end(), before);
  std::vector<std::string> names;
  for (const std::wstring& name : found) names.push_back(directory + utf8_from_wide(name));
  return names;
}

// --- Message files ------------------------------------------------------------------------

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

// --- The console window -------------------------------------------------------------------

namespace {

StreamKind kind_of_standard(DWORD which) {
  const HANDLE stream = GetStdHandle(which);
  if (stream == nullptr || stream == INVALID_HANDLE_VALUE) return StreamKind::other;
  DWORD mode = 0;
  if (GetConsoleMode(stream, &mode)) return StreamKind::console;
  const DWORD type = GetFileType(stream);
  if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) return StreamKind::pipe_or_file;
  return StreamKind::other;  // NUL and the other character devices
}

Handle open_console(const wchar_t* name) {
  return Handle(CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr));
}

// Whether the system names a process that started this one. On Windows it always does (the
// parent may have ended since); under Wine a program started from a Unix shell has parent 0.
bool has_parent_process() {
  const Handle snapshot{CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)};
  if (!snapshot.valid()) return false;
  PROCESSENTRY32W entry;
  entry.dwSize = sizeof entry;
  const DWORD self = GetCurrentProcessId();
  for (BOOL more = Process32FirstW(snapshot.handle, &entry); more;
       more = Process32NextW(snapshot.handle, &entry)) {
    if (entry.th32ProcessID == self) return entry.th32ParentProcessID != 0;
  }
  return false;
}

// A key that stands for itself: not one that only changes others.
bool is_plain_key(const KEY_EVENT_RECORD& key) {
  if (!key.bKeyDown) return false;
  switch (key.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return false;
    default:
      return true;
  }
}

}  // namespace

ConsoleStart console_at_start() {
  ConsoleStart start;
  DWORD processes[4];
  start.console_processes = GetConsoleProcessList(processes, 4);  // the count, however many
  start.input = kind_of_standard(STD_INPUT_HANDLE);
  start.output = kind_of_standard(STD_OUTPUT_HANDLE);
  start.error = kind_of_standard(STD_ERROR_HANDLE);
  // Asked only of a run alone on its console: the snapshot lists every process of the session.
  start.has_parent = start.console_processes == 1 && has_parent_process();
  return start;
}

std::string full_path(const std::string& name) {
  const std::wstring wide = wide_from_utf8(name);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr);
    if (n == 0) return name;
    if (n < full.size()) {
      full.resize(n);
      return utf8_from_wide(full);
    }
    full.resize(n);  // n counts the terminator when the buffer was too small
  }
}

void show_on_console_until_key(const std::string& text) {
  const Handle input = open_console(L"CONIN$");
  const Handle output = open_console(L"CONOUT$");
  if (!input.valid() || !output.valid()) return;
  FlushConsoleInputBuffer(input.handle);
  std::wstring shown;
  for (const wchar_t c : wide_from_utf8(text)) {
    if (c == L'\n') shown += L'\r';
    shown += c;
  }
  // In pieces: older consoles refuse a single write of much more.
  constexpr std::size_t kPiece = 4096;
  for (std::size_t at = 0; at < shown.size(); at += kPiece) {
    const DWORD size = static_cast<DWORD>(std::min(kPiece, shown.size() - at));
    DWORD written = 0;
    if (!WriteConsoleW(output.handle, shown.data() + at, size, &written, nullptr)) return;
  }
  INPUT_RECORD record;
  DWORD read = 0;
  while (ReadConsoleInputW(input.handle, &record, 1, &read) && read == 1) {
    if (record.EventType == KEY_EVENT && is_plain_key(record.Event.KeyEvent)) return;
  }
}

// --- Interruption -------------------------------------------------------------------------

namespace {

// The system calls the console handler on a thread of its own, so "holding back" is a lock
// that the handler takes too: it waits while the main thread creates, renames or forgets the
// temporary file.
SRWLOCK g_lock = SRWLOCK_INIT;
// The pending temporary file's name as the system takes it; empty when none. A plain array
// rather than a std::wstring: the handler may run while the program's statics are destroyed.
wchar_t g_pending[32768];

BOOL WINAPI remove_pending_temp_and_end(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;  // log-off and shut-down: Windows' own handling
  }
  AcquireSRWLockExclusive(&g_lock);
  if (g_pending[0] != L'\0') DeleteFileW(g_pending);
  // Ends at once, the lock still held so that the main thread makes no new file meanwhile, and
  // without running the exit handlers: as on POSIX systems, where the signal's default action
  // ends the run.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  return TRUE;
}

}  // namespace

void install_interruption_cleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SetConsoleCtrlHandler(remove_pending_temp_and_end, TRUE);
}

void hold_interruption() { AcquireSRWLockExclusive(&g_lock); }

void release_interruption() { ReleaseSRWLockExclusive(&g_lock); }

void set_pending_temp(const char* path) {
  const std::wstring name = path == nullptr ? std::wstring() : windows_path(path);
  if (name.size() >= sizeof g_pending / sizeof g_pending[0]) {
    g_pending[0] = L'\0';
    return;
  }
  name.copy(g_pending, name.size());
  g_pending[name.size()] = L'\0';
}

void ignore_signals_of_failed_writes() {
  // Windows sends no signal for a write past a limit or to a pipe whose reader left: the
  // write fails by itself.
}

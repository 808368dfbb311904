// The tests' support on Windows: scratch directories, files and the program's runs through
// the wide-character functions (names are UTF-8 in the tests as in the program), runs started
// with CreateProcessW and ended at the deadline. The parts that are the same everywhere are in
// test_support_common.cpp.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "system/windows_support.h"
#include "tests/test_support.h"

namespace {

// The program's path: dedevuz.exe beside the test program (the build puts both in one folder).
std::string program_beside_tests() {
  // 32768 characters hold the longest path Windows allows, so the name isn't cut short at
  // MAX_PATH.
  std::wstring name(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, &name[0], static_cast<DWORD>(name.size()));
  name.resize(n);
  // If the name can't be had, n is 0 and nothing is found; npos + 1 wraps to 0, and the result is
  // plain "dedevuz.exe".
  const std::size_t separator = name.find_last_of(L"\\/");
  return utf8_from_wide(name.substr(0, separator + 1)) + "dedevuz.exe";
}

const std::string g_program = program_beside_tests();

DWORD attributes_of(const std::string& path) {
  return GetFileAttributesW(windows_path(path).c_str());
}

void remove_tree(const std::string& path) {
  const DWORD attributes = attributes_of(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // A link to a directory carries the reparse attribute and goes to the other branch, so the link
  // is removed and what it points to stays untouched.
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    for (const std::string& name : list_dir(path)) remove_tree(path + "\\" + name);
    RemoveDirectoryW(windows_path(path).c_str());
  } else {
    // DeleteFileW refuses a read-only file, so its attributes are reset first.
    SetFileAttributesW(windows_path(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    // DeleteFileW fails on a link to a directory; RemoveDirectoryW then removes the link itself.
    if (!DeleteFileW(windows_path(path).c_str())) RemoveDirectoryW(windows_path(path).c_str());
  }
}

// One argument of a command line, quoted so that the C runtime's rules give it back as it is.
std::string quoted(const std::string& argument) {
  // An empty argument needs its quotes, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote. For a\"b one is pending, so 2 * 1 + 1 = 3 are
    // written before the quote: two read back as one, the third escapes the quote. Before any
    // other character they are written unchanged.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // Trailing backslashes would escape the closing quote, so they are doubled: one at the end
  // becomes two.
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

// The environment of the test, with PATH replaced where the options say so.
std::wstring environment_for(const RunOptions& options) {
  std::wstring block;
  const wchar_t* current = GetEnvironmentStringsW();
  for (const wchar_t* p = current; *p != L'\0'; p += std::wcslen(p) + 1) {
    const std::wstring entry = p;
    // Case is ignored because Windows usually spells the variable Path; a missed entry would leave
    // two in the block.
    if (options.path_env != nullptr && _wcsnicmp(entry.c_str(), L"PATH=", 5) == 0) continue;
    block += entry + L'\0';
  }
  FreeEnvironmentStringsW(const_cast<wchar_t*>(current));
  if (options.path_env != nullptr) block += L"PATH=" + wide_from_utf8(options.path_env) + L'\0';
  // Each entry ends with a null, and one more null closes the whole block.
  return block + L'\0';
}

// A file of no lasting name for what the program writes to its inherited standard output or
// error (RunOptions::capture_terminal), read back once it has ended; removed when closed.
struct TerminalFile {
  HANDLE handle = INVALID_HANDLE_VALUE;
  explicit TerminalFile(bool wanted) {
    if (!wanted) return;
    // Shared by all objects of the process, so the two files of one run get different names.
    static unsigned counter = 0;
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring name = std::wstring(temp, n) + L"dedevuz-terminal-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(counter++);
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    // The handle is inheritable so that the child can write through it, and the file is deleted
    // once the last handle to it is closed.
    handle =
        CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  }
  ~TerminalFile() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  // A copy would close the same handle twice.
  TerminalFile(const TerminalFile&) = delete;
  TerminalFile& operator=(const TerminalFile&) = delete;
  std::string read_back() const {
    std::string text;
    if (handle == INVALID_HANDLE_VALUE) return text;
    // The child's inherited handle shares this file position, which its writes leave at the end.
    // Rewinding is therefore needed, and only after the child has ended.
    SetFilePointer(handle, 0, nullptr, FILE_BEGIN);
    char block[4096];
    DWORD n = 0;
    while (ReadFile(handle, block, sizeof block, &n, nullptr) && n > 0) text.append(block, n);
    return text;
  }
};

}  // namespace

// Must stay below g_program: within one source file, globals are initialised in order of
// definition. The string is const, so the pointer stays valid.
const char* const kProgram = g_program.c_str();

ScratchDir::ScratchDir() {
  wchar_t temp[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  const std::string base = utf8_from_wide(std::wstring(temp, n));
  static unsigned counter = 0;
  // CreateDirectoryW fails on a name already present, so a directory left by an earlier process
  // with the same id is passed over. Attempts count from 0, so the 1002nd failure aborts.
  for (unsigned attempt = 0;; ++attempt) {
    const std::string candidate = base + "dedevuz-test-" + std::to_string(GetCurrentProcessId()) +
                                  "-" + std::to_string(counter++);
    if (CreateDirectoryW(windows_path(candidate).c_str(), nullptr)) {
      path = candidate;
      return;
    }
    if (attempt > 1000) std::abort();
  }
}

ScratchDir::~ScratchDir() { remove_tree(path); }

std::string ScratchDir::file(const std::string& name) const {
  std::string native = name;
  std::replace(native.begin(), native.end(), '/', '\\');
  return path + "\\" + native;
}

bool can_hide_proc() { return false; }

// Returns the result as constructed when the program can't be started. Otherwise out and err come
// from stdout.txt and stderr.txt in cwd, while the inherited handles lead to NUL or to the
// terminal files.
RunResult run_program(const std::string& cwd, const std::vector<std::string>& args,
                      const std::string& program, const RunOptions& options) {
  RunResult result;
  std::string line;
  if (options.command_line != nullptr) {
    // Taken as it is, without quoting; args are then ignored.
    line = options.command_line;
  } else {
    for (const std::string& a : args) line += (line.empty() ? "" : " ") + quoted(a);
  }
  // Not const, because CreateProcessW may write into the command line it is given.
  std::wstring wide_line = wide_from_utf8(line);
  std::wstring environment = environment_for(options);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  const HANDLE null =
      CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherit, OPEN_EXISTING, 0, nullptr);
  const TerminalFile terminal_out(options.capture_terminal);
  const TerminalFile terminal_err(options.capture_terminal);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = null;
  if (options.capture_terminal) {
    startup.hStdOutput = terminal_out.handle;
    startup.hStdError = terminal_err.handle;
  }
  PROCESS_INFORMATION process = {};
  // The environment block is wide, which the first flag declares. The second gives the child a
  // process group of its own, so a console break event can be sent to it without reaching the
  // tests.
  const bool started =
      CreateProcessW(wide_from_utf8(program).c_str(), &wide_line[0], nullptr, nullptr, TRUE,
                     CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP, &environment[0],
                     windows_path(cwd).c_str(), &startup, &process);
  CloseHandle(null);
  if (!started) return result;
  // Runs before the wait, so its time doesn't count towards the deadline.
  if (options.while_running) options.while_running(static_cast<pid_t>(process.dwProcessId));
  if (WaitForSingleObject(process.hProcess, options.deadline_seconds * 1000u) == WAIT_TIMEOUT) {
    TerminateProcess(process.hProcess, 1);
    // TerminateProcess returns before the process is gone; waiting makes the exit code final and
    // the child's files closed before they are read.
    WaitForSingleObject(process.hProcess, INFINITE);
    result.timed_out = true;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Codes above 0x7FFFFFFF turn negative: an access violation, 0xC0000005, gives -1073741819.
  result.status = static_cast<int>(code);
  result.out = read_text(cwd + "\\stdout.txt");
  result.err = read_text(cwd + "\\stderr.txt");
  result.terminal_out = terminal_out.read_back();
  result.terminal_err = terminal_err.read_back();
  return result;
}

std::string install_program_copy(const ScratchDir& dir, const Bytes& palette) {
  const std::string bin = dir.file("bin");
  make_directory(bin);
  const std::string copy = bin + "\\dedevuz.exe";
  write_file(copy, read_file(kProgram));
  // An empty palette means that no act1.dat is put beside the copy.
  if (!palette.empty()) write_file(bin + "\\act1.dat", palette);
  return copy;
}

Bytes read_file(const std::string& path) {
  // Sharing everything lets a file be read while another process has it open. A file that can't be
  // opened gives the same empty result as an empty one.
  const HANDLE file = CreateFileW(windows_path(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  Bytes bytes;
  if (file == INVALID_HANDLE_VALUE) return bytes;
  std::uint8_t block[65536];
  DWORD n = 0;
  while (ReadFile(file, block, sizeof block, &n, nullptr) && n > 0) {
    bytes.insert(bytes.end(), block, block + n);
  }
  CloseHandle(file);
  return bytes;
}

std::string read_text(const std::string& path) {
  const DWORD attributes = attributes_of(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return "<missing>";
  // The attributes are those of a link itself, not of its target, so a link is reported here even
  // when it leads to a regular file.
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
    return "<not a regular file>";
  }
  const Bytes b = read_file(path);
  return std::string(b.begin(), b.end());
}

void write_file(const std::string& path, const Bytes& bytes) {
  const HANDLE file = CreateFileW(windows_path(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD n = 0;
  if (!bytes.empty()) WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  CloseHandle(file);
}

// True for directories too, and for a link whose target is gone.
bool file_exists(const std::string& path) { return attributes_of(path) != INVALID_FILE_ATTRIBUTES; }

void make_directory(const std::string& path) {
  CreateDirectoryW(windows_path(path).c_str(), nullptr);
}

void remove_file(const std::string& path) { DeleteFileW(windows_path(path).c_str()); }

bool make_symlink(const std::string& target, const std::string& link) {
  // The target is passed without windows_path, so a relative one stays relative to the link.
  // Creation can be refused without the privilege or developer mode, which gives false.
  return CreateSymbolicLinkW(windows_path(link).c_str(), wide_from_utf8(target).c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
}

bool make_fifo(const std::string&) { return false; }

std::vector<std::string> list_dir(const std::string& path) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW(windows_path(path + "\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(utf8_from_wide(name));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  // The search order depends on the file system; sorting by bytes makes it fixed, with ASCII
  // capitals before small letters.
  std::sort(names.begin(), names.end());
  return names;
}

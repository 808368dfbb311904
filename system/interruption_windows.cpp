#include <windows.h>

#include <string>

#include "system/interruption.h"
#include "system/windows_names.h"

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

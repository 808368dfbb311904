#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "system/interruption.h"

namespace {

// The temporary file of the output in the making, for the signal handler; null when none.
// (A file with no name needs no handler: the system drops it when the process ends, however
// it ends.)
std::atomic<const char*> g_pending_temp{nullptr};
static_assert(ATOMIC_POINTER_LOCK_FREE == 2, "the signal handler reads the pointer");

const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What hold_interruption blocked, restored by release_interruption.
sigset_t g_previous_mask;

extern "C" void remove_pending_temp_and_die(int signal_number) {
  const char* temp = g_pending_temp.load();
  if (temp != nullptr) unlink(temp);
  // SA_RESETHAND has restored the default action; the signal is blocked until this handler
  // returns, and then ends the run with the status it always gives.
  raise(signal_number);
}

}  // namespace

void install_interruption_cleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal_number : kCleanupSignals) {
    struct sigaction old_action;
    if (sigaction(signal_number, nullptr, &old_action) != 0) continue;
    if (old_action.sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup: stays ignored
    struct sigaction action = {};
    action.sa_handler = remove_pending_temp_and_die;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigaction(signal_number, &action, nullptr);
  }
}

void hold_interruption() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal_number : kCleanupSignals) sigaddset(&held, signal_number);
  sigprocmask(SIG_BLOCK, &held, &g_previous_mask);
}

void release_interruption() { sigprocmask(SIG_SETMASK, &g_previous_mask, nullptr); }

void set_pending_temp(const char* path) { g_pending_temp.store(path); }

void ignore_signals_of_failed_writes() {
  // Both would end the run with no message and leave a named temporary file behind; ignored,
  // the write fails (EFBIG, EPIPE) and the run answers as for any failed write.
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
}

// Removing the temporary file of an output in the making when the run is interrupted, the run
// then ending as an interrupted program ends on that system.
#ifndef DEDEVUZ_SYSTEM_INTERRUPTION_H
#define DEDEVUZ_SYSTEM_INTERRUPTION_H

// Installs the handlers; later calls do nothing.
//   POSIX systems: SIGINT, SIGTERM and SIGHUP; the signal, once the file is gone, ends the run
//     with its default action (a signal the run started with ignored, as SIGHUP under nohup,
//     stays ignored);
//   Windows: Ctrl-C, Ctrl-Break and the closing of the console window; the run then ends with
//     status STATUS_CONTROL_C_EXIT (0xC000013A), as Windows ends a program on Ctrl-C.
void install_interruption_cleanup();

// Holds interruptions back until release_interruption: one that arrives meanwhile is handled
// then. Not nested. Creating or renaming the temporary file and publishing or withdrawing its
// name happen inside, so that the handler never misses a file nor removes a renamed one.
void hold_interruption();
void release_interruption();

// The temporary file to remove when interrupted, or nullptr for none. Called while held; the
// string must stay as it is until the next call.
void set_pending_temp(const char* path);

// hold_interruption for as long as it lives.
struct InterruptionHeld {
  InterruptionHeld() { hold_interruption(); }
  ~InterruptionHeld() { release_interruption(); }
  InterruptionHeld(const InterruptionHeld&) = delete;
  InterruptionHeld& operator=(const InterruptionHeld&) = delete;
};

// Lets a write that fails return its error instead of ending the run: on POSIX systems one
// past the file-size limit (SIGXFSZ; the write fails with EFBIG) or to a FIFO whose reader has
// left (SIGPIPE; EPIPE). Called once, first thing in a run.
void ignore_signals_of_failed_writes();

#endif  // DEDEVUZ_SYSTEM_INTERRUPTION_H

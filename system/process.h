// What the program has of its process: its arguments, its message files, its console window,
// and the cleanup when it is interrupted.
#ifndef DEDEVUZ_SYSTEM_PROCESS_H
#define DEDEVUZ_SYSTEM_PROCESS_H

#include <string>
#include <vector>

// --- Arguments ----------------------------------------------------------------------------
// The program's arguments as the start-up of the platform gives them, and a command line split
// into words as the C runtime of Windows splits it.

// The arguments, argument 0 (the program's path) first, each a name in UTF-8.
//   POSIX systems: argv as given. The shell has split the words and expanded the wildcards;
//     a name beginning with '@' is a name.
//   Windows: the command line split as the C runtime splits it (split_command_words); then
//     a word "@FILE" is replaced by the words of the text file FILE (response_file_text),
//     split the same way (a word there beginning with '@' is not read again); then a word
//     holding '*' or '?' is replaced by the names it matches in its directory, sorted by name,
//     with its directory part kept; a match that would begin with "--", as an option does, is
//     given as ".\--name". A word that matches nothing, or an "@FILE" whose file is not a text
//     file that can be read, stays as it is. `argc` and `argv` are not used.
std::vector<std::string> program_arguments(int argc, char** argv);

enum class WordSource {
  // The whole command line: the first word is the program's name, in which quotes group and
  // backslashes are plain characters.
  command_line,
  // A response file: every word follows the rules below, and line ends separate words too.
  response_file,
};

// Splits `text` into words. Spaces and tabs separate words, outside quotes. A quote begins or
// ends a quoted part, whose spaces and tabs belong to the word; inside one, two quotes stand
// for one quote. 2n backslashes before a quote stand for n backslashes, and the quote acts as
// a quote; 2n + 1 backslashes before a quote stand for n backslashes and a plain quote; other
// backslashes are plain characters. "" is an empty word. Plain text processing: the rules only
// look at spaces, tabs, quotes and backslashes, so UTF-8 text splits as its UTF-16 form does.
std::vector<std::string> split_command_words(const std::string& text, WordSource source);

// True when the word holds '*' or '?': the C runtime replaces it by the names it matches.
bool has_wildcard(const std::string& word);

// The text of a response file's `bytes` in UTF-8, when it is a text file: UTF-8, with or
// without a byte order mark (which is dropped), or UTF-16 with its byte order mark (what
// PowerShell 5's `>` writes, little-endian; big-endian too). False for anything else: a NUL
// character, a sequence or a surrogate that is no character, UTF-16 of an odd length.
bool response_file_text(const std::string& bytes, std::string& text);

// --- Wildcard names -----------------------------------------------------------------------
// Windows only (a POSIX shell expands wildcards before the program starts): the names a
// pattern with wildcards matches.

// The entries of the pattern's directory whose names match its file-name part ('*' any run of
// characters, '?' any one; letters in either case; "*.*" any name), "." and ".." left out,
// each with the pattern's directory part in front, sorted by name ignoring case. Wildcards
// count only in the file-name part. Empty when nothing matches.
std::vector<std::string> names_matching(const std::string& pattern);

// --- Message files ------------------------------------------------------------------------
// The two message files: standard output goes to "stdout.txt" and standard error to
// "stderr.txt" in the current directory, each created or emptied on every run.

// What stands where a message file should be, when it cannot be opened.
enum class MessageFileObstacle {
  none,
  symbolic_link,        // or, on Windows, another reparse point (a junction...)
  fifo_without_reader,  // POSIX systems: a FIFO with a reader takes the messages
  fifo,                 // Windows (a FIFO of the file system under Wine): never written
};

// A message file that could not be had while the program's own stream is there: its messages
// go to that stream, after a line that says why.
struct MessageFileFailure {
  bool failed = false;
  MessageFileObstacle obstacle = MessageFileObstacle::none;
  int error = 0;  // the error number (errno) that says why, where no obstacle does
};

struct MessageFilesOpened {
  MessageFileFailure out;  // stdout.txt
  MessageFileFailure err;  // stderr.txt
};

// Points standard output and standard error at their files, both fully buffered. A message
// file is never reached through a symbolic link, and a FIFO is not waited for. A file there is
// emptied and written only when it is the running user's own and, if a regular file, has no
// other name (a hard link's bytes are another file's): a file that is not (another user's, a
// hard link) or cannot be opened for writing (read-only) is removed and made anew, where the
// directory allows. Where a message file cannot be had at all (the directory cannot be
// written; a FIFO that nobody reads, a directory or a link in its place; another user's file
// in a directory that keeps it), its stream stays the one the program inherited, and the
// answer says why; where there is no inherited stream either, its messages are lost.
MessageFilesOpened open_message_files();

enum class MessageStream { out, err };  // standard output (stdout.txt), standard error

// Writes `text`, after what was written before, to where the messages of `stream` go: its
// message file, or the inherited stream where the file could not be had. Should a write to the
// message file fail (a full disk, a FIFO whose reader has left), the file is cut back to its
// last whole line, `unwritten` receives the text from the first message not written whole, and
// the answer says why (failed, error), for write_inherited_stream; later messages of that
// stream go to the inherited stream at once. Nothing failed is answered where no inherited
// stream is left to take the messages.
MessageFileFailure write_message_file(MessageStream stream, const std::string& text,
                                      std::string& unwritten);

// Writes `text` to the standard output or error the program inherited (the terminal, as a
// rule), now that the message file cannot take it; nothing where there is none.
void write_inherited_stream(MessageStream stream, const std::string& text);

// --- The console window -------------------------------------------------------------------
// The console window that a program started from the file manager has to itself (on Windows:
// a double-click on the program in Explorer, or files dropped on it): it closes the moment the
// run ends, so what the run has to say is shown there until a key is pressed.

// What a standard stream of the program is.
enum class StreamKind {
  console,       // the program's console
  pipe_or_file,  // another program reads or writes it, or a file takes it
  other,         // none, or a device such as NUL
};

// The program's console and standard streams as the program was started with them.
struct ConsoleStart {
  unsigned console_processes = 0;  // processes attached to the program's console; 0: no console
  StreamKind input = StreamKind::other;
  StreamKind output = StreamKind::other;
  StreamKind error = StreamKind::other;
  // A process started the program (asked only of a program alone on its console). On Windows
  // one always did; under Wine a program started from a Unix shell has no parent, and its
  // console is the shell's terminal.
  bool has_parent = false;
};

// True when the console closes with the run and a person sits at it: the run is the console's
// only process, standard input, output and error are all that console, and a process started
// the run. A command prompt, PowerShell or a script shares its console with the run (two
// processes or more); a program that reads or writes the run's streams has made them pipes or
// files; a Unix terminal that Wine turned into the console of a program started from it stays
// open after the run, as it is the shell's: none of these waits.
bool console_closes_with_run(const ConsoleStart& start);

// The console and the standard streams as they are now: asked before the message files take
// standard output and error. POSIX systems: no console (a terminal outlives the programs run
// in it, so it is never the run's own).
ConsoleStart console_at_start();

// The full path of `name`, relative to the current directory unless it is absolute; the name
// as it is where the system cannot make one.
std::string full_path(const std::string& name);

// Writes `text` (UTF-8, lines ending in "\n") on the program's console and waits until a key
// is pressed there (Shift, Ctrl and the like alone are no key), or until the console is gone.
// Keys pressed before the text is shown are dropped. POSIX systems: nothing.
void show_on_console_until_key(const std::string& text);

// --- Interruption -------------------------------------------------------------------------
// Removing the temporary file of an output in the making when the run is interrupted, the run
// then ending as an interrupted program ends on that system.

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

#endif  // DEDEVUZ_SYSTEM_PROCESS_H

// The two message files: standard output goes to "stdout.txt" and standard error to
// "stderr.txt" in the current directory, each created or emptied on every run.
#ifndef DEDEVUZ_SYSTEM_MESSAGE_FILES_H
#define DEDEVUZ_SYSTEM_MESSAGE_FILES_H

#include <string>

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

#endif  // DEDEVUZ_SYSTEM_MESSAGE_FILES_H

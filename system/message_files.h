// The two message files: standard output goes to "stdout.txt" and standard error to
// "stderr.txt" in the current directory, each created or emptied on every run.
#ifndef DEDEVUZ_SYSTEM_MESSAGE_FILES_H
#define DEDEVUZ_SYSTEM_MESSAGE_FILES_H

// What stands where a message file should be, when it cannot be opened.
enum class MessageFileObstacle { none, symbolic_link, fifo_without_reader };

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
// file is never reached through a symbolic link, and a FIFO is not waited for. A regular file
// that cannot be opened for writing (read-only, or another user's) is removed and made anew
// where the directory allows. Where a message file cannot be had at all (the directory cannot
// be written; a FIFO that nobody reads, a directory or a link in its place), its stream stays
// the one the program inherited, and the answer says why; where there is no inherited stream
// either, its messages are lost.
MessageFilesOpened open_message_files();

#endif  // DEDEVUZ_SYSTEM_MESSAGE_FILES_H

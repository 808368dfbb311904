// The two message files: standard output goes to "stdout.txt" and standard error to
// "stderr.txt" in the current directory, each created or emptied on every run.
#ifndef DEDEVUZ_DRIVER_MESSAGE_FILES_H
#define DEDEVUZ_DRIVER_MESSAGE_FILES_H

// Points standard output and standard error at their files, both fully buffered. A file that
// cannot be opened at once (it cannot be created, or it is a FIFO that nobody reads) loses
// its messages; the run goes on.
void open_message_files();

#endif  // DEDEVUZ_DRIVER_MESSAGE_FILES_H

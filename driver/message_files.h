// The two message files: standard output goes to "stdout.txt" and standard error to
// "stderr.txt" in the current directory, each created or emptied on every run.
#ifndef DEDEVUZ_DRIVER_MESSAGE_FILES_H
#define DEDEVUZ_DRIVER_MESSAGE_FILES_H

// Points standard output and standard error at their files, both fully buffered. A message
// file is never reached through a symbolic link, and a FIFO is not waited for. A regular file
// that cannot be opened for writing (read-only, or another user's) is removed and made anew
// where the directory allows. Where a message file cannot be had at all (the directory cannot
// be written; a FIFO that nobody reads, a directory or a link in its place), its stream stays
// the one the program inherited, and its first line there names the file and says why.
void open_message_files();

#endif  // DEDEVUZ_DRIVER_MESSAGE_FILES_H

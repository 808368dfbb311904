// POSIX only: what two stat records tell of file identity where a directory cannot be listed.
#ifndef DEDEVUZ_SYSTEM_FILE_IDENTITY_POSIX_H
#define DEDEVUZ_SYSTEM_FILE_IDENTITY_POSIX_H

#include <sys/stat.h>

// Whether two spellings of a name in one directory, which the file system gives inode numbers
// of their own, are one file, where the directory cannot be listed to tell: one file shows the
// same size, modification and change times (to the nanosecond) and link count under both.
bool stats_show_one_file(const struct stat& a, const struct stat& b);

#endif  // DEDEVUZ_SYSTEM_FILE_IDENTITY_POSIX_H

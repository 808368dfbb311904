// Inside system/files: the output file's pieces that each system writes in its own way
// (files_posix.cpp, files_windows.cpp), the shared ones those use (files.cpp), and a POSIX check.
#ifndef DEDEVUZ_SYSTEM_FILES_PARTS_H
#define DEDEVUZ_SYSTEM_FILES_PARTS_H

#include <cstdint>
#include <string>

#include "system/files.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

// ".<name>.<8 letters from salt>" in the directory of `path`. At most 200 bytes of the output's
// name are kept (cut between characters of UTF-8), so that the temporary name stays within the
// limit of one file name (255 bytes, or 255 UTF-16 units on Windows) even when the output's own
// name is close to it.
std::string temp_name_for(const std::string& path, std::uint64_t salt);

// What one try at a temporary name gave.
enum class TempAttempt { made, name_taken, failed };
using TempAttemptFn = TempAttempt (*)(OutputFile& file, const std::string& temp);

// Tries up to 100 fresh temporary names beside `file.path` with `attempt`, each try with
// interruptions held; the name made is kept in `file.temp_path` and given to the interruption
// handler. False when a try fails, or when every name was taken.
bool make_temp_file(OutputFile& file, TempAttemptFn attempt);

// Closes the file and removes its temporary name, if it has one.
void remove_temp(OutputFile& file);

// Whether the output's older file must be kept: a regular file (never one reached through a
// link) whose bytes differ from those of the complete file, closed under `file.temp_path`, or
// that cannot be read to compare. (Read by its name: some FUSE file systems, fusefat among
// them, read back zeros from a file still open for writing.)
bool old_output_differs(const OutputFile& file);

// Puts the complete file, closed under `file.temp_path`, in place of `file.path`, the older
// output kept as PATH.bak when `keep_old`. Called with interruptions held; on failure every
// name is as it was but the temporary one, which is left for remove_temp.
OutputCommit put_in_place(const OutputFile& file, bool keep_old);

// --- Each system's own --------------------------------------------------------------------

// A number that differs from one process and one moment to the next, for the salt.
std::uint64_t salt_seed();

// Opens `file` as a file of no name in the output's directory, where the system and the file
// system have them; false elsewhere.
bool open_unnamed_output(OutputFile& file);

// Creates the new file `temp` (never an existing one: name_taken then), its descriptor in
// `file.fd`.
TempAttempt create_temp_file(OutputFile& file, const std::string& temp);

// Removes the file `path`; best effort.
void remove_named_file(const std::string& path);

// What stands under a name, seen without following a link.
enum class OldOutputKind { none, regular, other };

// The file `path` for reading when it is a regular file, reached through no link: its
// descriptor in `fd` (-1 when it cannot be opened for reading) and its size in `size`.
OldOutputKind open_old_output(const std::string& path, int& fd, std::int64_t& size);

// Gives the file `existing` the second name `new_name` (a hard link): name_taken when that
// name is there already, failed where the file system has no hard links or they are not allowed.
TempAttempt link_file(const std::string& existing, const std::string& new_name);

// Renames `from` to `to`, in place of whatever file `to` names. False when it failed.
bool rename_file(const std::string& from, const std::string& to);

// --- File identity on POSIX systems -------------------------------------------------------
// What two stat records tell of file identity where a directory cannot be listed.

#ifndef _WIN32
// Whether two spellings of a name in one directory, which the file system gives inode numbers
// of their own, are one file, where the directory cannot be listed to tell: one file shows the
// same size, modification and change times (to the nanosecond) and link count under both.
bool stats_show_one_file(const struct stat& a, const struct stat& b);
#endif

#endif  // DEDEVUZ_SYSTEM_FILES_PARTS_H

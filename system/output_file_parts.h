// The output file's pieces that each system writes in its own way (output_file_posix.cpp,
// output_file_windows.cpp), and the shared ones those use (output_file.cpp).
#ifndef DEDEVUZ_SYSTEM_OUTPUT_FILE_PARTS_H
#define DEDEVUZ_SYSTEM_OUTPUT_FILE_PARTS_H

#include <cstdint>
#include <string>

#include "system/output_file.h"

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

#endif  // DEDEVUZ_SYSTEM_OUTPUT_FILE_PARTS_H

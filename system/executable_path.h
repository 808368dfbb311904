// Where the running program's executable is.
#ifndef DEDEVUZ_SYSTEM_EXECUTABLE_PATH_H
#define DEDEVUZ_SYSTEM_EXECUTABLE_PATH_H

#include <string>

// The path of the running executable, as the system writes it ("/usr/lib/dedevuz/dedevuz",
// "C:\tools\dedevuz.exe"). POSIX systems: links resolved; the system names the executable
// where it can, and otherwise it is found from `program_path` (argument 0) as a shell finds a
// command, through PATH when the name has no '/'. Windows: the system names it. Empty when it
// cannot be found.
std::string real_executable_path(const char* program_path);

#endif  // DEDEVUZ_SYSTEM_EXECUTABLE_PATH_H

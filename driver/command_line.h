// The program's arguments, as the start-up of the platform gives them: quotes group words; a
// word with wildcards is replaced by the names it matches; a word "@FILE" by the words in FILE.
#ifndef DEDEVUZ_DRIVER_COMMAND_LINE_H
#define DEDEVUZ_DRIVER_COMMAND_LINE_H

#include <string>
#include <vector>

// The arguments, argument 0 (the program's path) first, each a name in UTF-8.
//   POSIX systems: argv as given. The shell has split the words and expanded the wildcards;
//     a name beginning with '@' is a name.
//   Windows: the command line split as the C runtime splits it (driver/command_words.h); then
//     a word "@FILE" is replaced by the words of the UTF-8 text file FILE, split the same way
//     (a word there beginning with '@' is not read again); then a word holding '*' or '?' is
//     replaced by the names it matches in its directory, sorted by name, with its directory
//     part kept. A word that matches nothing, or an "@FILE" whose file is not a text file that
//     can be read, stays as it is. `argc` and `argv` are not used.
std::vector<std::string> program_arguments(int argc, char** argv);

#endif  // DEDEVUZ_DRIVER_COMMAND_LINE_H

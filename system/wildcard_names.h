// Windows only (a POSIX shell expands wildcards before the program starts): the names a
// pattern with wildcards matches.
#ifndef DEDEVUZ_SYSTEM_WILDCARD_NAMES_H
#define DEDEVUZ_SYSTEM_WILDCARD_NAMES_H

#include <string>
#include <vector>

// The entries of the pattern's directory whose names match its file-name part ('*' any run of
// characters, '?' any one; letters in either case; "*.*" any name), "." and ".." left out,
// each with the pattern's directory part in front, sorted by name ignoring case. Wildcards
// count only in the file-name part. Empty when nothing matches.
std::vector<std::string> names_matching(const std::string& pattern);

#endif  // DEDEVUZ_SYSTEM_WILDCARD_NAMES_H

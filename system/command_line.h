// The program's arguments as the start-up of the platform gives them, and a command line split
// into words as the C runtime of Windows splits it.
#ifndef DEDEVUZ_SYSTEM_COMMAND_LINE_H
#define DEDEVUZ_SYSTEM_COMMAND_LINE_H

#include <string>
#include <vector>

// The arguments, argument 0 (the program's path) first, each a name in UTF-8.
//   POSIX systems: argv as given. The shell has split the words and expanded the wildcards;
//     a name beginning with '@' is a name.
//   Windows: the command line split as the C runtime splits it (split_command_words); then
//     a word "@FILE" is replaced by the words of the text file FILE (response_file_text),
//     split the same way (a word there beginning with '@' is not read again); then a word
//     holding '*' or '?' is replaced by the names it matches in its directory, sorted by name,
//     with its directory part kept; a match that would begin with "--", as an option does, is
//     given as ".\--name". A word that matches nothing, or an "@FILE" whose file is not a text
//     file that can be read, stays as it is. `argc` and `argv` are not used.
std::vector<std::string> program_arguments(int argc, char** argv);

enum class WordSource {
  // The whole command line: the first word is the program's name, in which quotes group and
  // backslashes are plain characters.
  command_line,
  // A response file: every word follows the rules below, and line ends separate words too.
  response_file,
};

// Splits `text` into words. Spaces and tabs separate words, outside quotes. A quote begins or
// ends a quoted part, whose spaces and tabs belong to the word; inside one, two quotes stand
// for one quote. 2n backslashes before a quote stand for n backslashes, and the quote acts as
// a quote; 2n + 1 backslashes before a quote stand for n backslashes and a plain quote; other
// backslashes are plain characters. "" is an empty word. Plain text processing: the rules only
// look at spaces, tabs, quotes and backslashes, so UTF-8 text splits as its UTF-16 form does.
std::vector<std::string> split_command_words(const std::string& text, WordSource source);

// True when the word holds '*' or '?': the C runtime replaces it by the names it matches.
bool has_wildcard(const std::string& word);

// The text of a response file's `bytes` in UTF-8, when it is a text file: UTF-8, with or
// without a byte order mark (which is dropped), or UTF-16 with its byte order mark (what
// PowerShell 5's `>` writes, little-endian; big-endian too). False for anything else: a NUL
// character, a sequence or a surrogate that is no character, UTF-16 of an odd length.
bool response_file_text(const std::string& bytes, std::string& text);

#endif  // DEDEVUZ_SYSTEM_COMMAND_LINE_H

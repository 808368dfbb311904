// The words of a command line, split as the C runtime of Windows splits one (a POSIX shell
// has split them already where the program runs there). Plain text processing: the rules only
// look at spaces, tabs, quotes and backslashes, so UTF-8 text splits as its UTF-16 form does.
#ifndef DEDEVUZ_DRIVER_COMMAND_WORDS_H
#define DEDEVUZ_DRIVER_COMMAND_WORDS_H

#include <string>
#include <vector>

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
// backslashes are plain characters. "" is an empty word.
std::vector<std::string> split_command_words(const std::string& text, WordSource source);

// True when the word holds '*' or '?': the C runtime replaces it by the names it matches.
bool has_wildcard(const std::string& word);

#endif  // DEDEVUZ_DRIVER_COMMAND_WORDS_H

#include "system/command_line.h"

namespace {

bool is_blank(char c, WordSource source) {
  return c == ' ' || c == '\t' || (source == WordSource::response_file && (c == '\r' || c == '\n'));
}

// The program's name: quotes group, and backslashes are plain characters in it.
std::size_t take_program_name(const std::string& text, std::vector<std::string>& words) {
  std::size_t i = 0;
  std::string name;
  bool quoted = false;
  while (i < text.size() && (quoted || !is_blank(text[i], WordSource::command_line))) {
    if (text[i] == '"') {
      quoted = !quoted;
    } else {
      name += text[i];
    }
    ++i;
  }
  words.push_back(name);
  return i;
}

}  // namespace

std::vector<std::string> split_command_words(const std::string& text, WordSource source) {
  std::vector<std::string> words;
  std::size_t i = 0;
  if (source == WordSource::command_line) i = take_program_name(text, words);
  for (;;) {
    while (i < text.size() && is_blank(text[i], source)) ++i;
    if (i >= text.size()) break;
    std::string word;
    bool quoted = false;
    while (i < text.size() && (quoted || !is_blank(text[i], source))) {
      if (text[i] == '\\') {
        std::size_t backslashes = 0;
        while (i < text.size() && text[i] == '\\') ++backslashes, ++i;
        if (i < text.size() && text[i] == '"') {
          word.append(backslashes / 2, '\\');
          if (backslashes % 2 == 1) {
            word += '"';
            ++i;
          }
        } else {
          word.append(backslashes, '\\');
        }
      } else if (text[i] == '"') {
        if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
          word += '"';  // "" inside a quoted part
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        word += text[i++];
      }
    }
    words.push_back(word);
  }
  return words;
}

bool has_wildcard(const std::string& word) { return word.find_first_of("*?") != std::string::npos; }

#ifndef _WIN32
// The shell has split the words and expanded the wildcards already.
std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}
#endif

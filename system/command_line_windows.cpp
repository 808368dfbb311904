#include <windows.h>

#include "system/command_line.h"
#include "system/whole_file.h"
#include "system/wildcard_names.h"
#include "system/windows_names.h"

// The MinGW start-up would expand wildcards itself, from the system's narrow code page: it
// is told not to, so that the command line is expanded once, here, from its UTF-16 form.
extern "C" {
int _dowildcard = 0;
}

namespace {

// A response file holds a few names: one larger than this is not one.
constexpr FileSize kLargestResponseFile = FileSize{1} << 20;

// The words of the response file `name`, when it is a text file (response_file_text): a sheet
// whose name begins with '@' stays a name.
bool read_response_file(const std::string& name, std::vector<std::string>& words) {
  FileSize size = 0;
  const Descriptor file{open_regular_file(name, size)};
  if (file.fd < 0 || size > kLargestResponseFile) return false;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (read_up_to(file.fd, &bytes[0], bytes.size()) != bytes.size()) return false;
  std::string text;
  if (!response_file_text(bytes, text)) return false;
  words = split_command_words(text, WordSource::response_file);
  return true;
}

void add_expanded(const std::string& word, std::vector<std::string>& arguments) {
  if (has_wildcard(word)) {
    const std::vector<std::string> names = names_matching(word);
    if (!names.empty()) {
      // A file the pattern found is a name, even one that begins with "--" as options do.
      for (const std::string& name : names) {
        arguments.push_back(name.compare(0, 2, "--") == 0 ? ".\\" + name : name);
      }
      return;
    }
  }
  arguments.push_back(word);
}

}  // namespace

std::vector<std::string> program_arguments(int, char**) {
  const std::vector<std::string> words =
      split_command_words(utf8_from_wide(GetCommandLineW()), WordSource::command_line);
  std::vector<std::string> arguments;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    std::vector<std::string> response;
    if (i == 0) {
      arguments.push_back(word);  // the program's name
    } else if (word.size() > 1 && word[0] == '@' && read_response_file(word.substr(1), response)) {
      for (const std::string& listed : response) add_expanded(listed, arguments);
    } else {
      add_expanded(word, arguments);
    }
  }
  return arguments;
}

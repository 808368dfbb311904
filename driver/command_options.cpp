// The command line's words read as names and options, its faults, and the texts of --help
// and --version.
#include "driver/command_options.h"

#ifndef DEDEVUZ_VERSION
#error "DEDEVUZ_VERSION, the project's version, is defined by the build"
#endif

namespace {

bool begins_with_two_dashes(const std::string& word) { return word.compare(0, 2, "--") == 0; }

void note_fault(ParsedArguments& parsed, ArgumentFault fault, const std::string& word) {
  if (parsed.fault != ArgumentFault::none) return;  // the first fault is the one reported
  parsed.fault = fault;
  parsed.fault_word = word;
}

// Reads the option words[at], "--name" or "--name=value"; answers the index of the word after
// it, or after its value when --palette takes the next word.
std::size_t read_option(const std::vector<std::string>& words, std::size_t at,
                        ParsedArguments& parsed) {
  const std::string& word = words[at];
  const std::size_t equals = word.find('=');
  const std::string name = word.substr(0, equals);
  const bool has_value = equals != std::string::npos;

  if (name == "--palette") {
    std::size_t next = at + 1;
    std::string file;
    if (has_value) {
      file = word.substr(equals + 1);
    } else if (next < words.size() && !begins_with_two_dashes(words[next])) {
      file = words[next++];
    }
    if (file.empty()) {
      note_fault(parsed, ArgumentFault::missing_value, name);
    } else {
      parsed.options.palette = file;
    }
    return next;
  }

  bool* flag = nullptr;
  if (name == "--by-colour") flag = &parsed.options.by_colour;
  if (name == "--png") flag = &parsed.options.png;
  if (name == "--help") flag = &parsed.options.help;
  if (name == "--version") flag = &parsed.options.version;
  if (flag == nullptr) {
    note_fault(parsed, ArgumentFault::unknown_option, word);
  } else if (has_value) {
    note_fault(parsed, ArgumentFault::unwanted_value, name);
  } else {
    *flag = true;
  }
  return at + 1;
}

}  // namespace

ParsedArguments parse_arguments(const std::vector<std::string>& words) {
  ParsedArguments parsed;
  bool options_ended = false;
  std::size_t at = 0;
  while (at < words.size()) {
    const std::string& word = words[at];
    if (options_ended || !begins_with_two_dashes(word)) {
      // Names, "-x" and "-" among them: a name that begins with one '-' is a name.
      parsed.names.push_back(word);
      ++at;
    } else if (word == "--") {
      options_ended = true;
      ++at;
    } else {
      at = read_option(words, at, parsed);
    }
  }

  if (parsed.options.help) {
    parsed.action = RunAction::help;
  } else if (parsed.options.version) {
    parsed.action = RunAction::version;
  } else if (parsed.fault != ArgumentFault::none) {
    parsed.action = RunAction::refuse;
  } else if (parsed.names.empty()) {
    parsed.action = RunAction::usage;
  } else {
    parsed.action = RunAction::convert;
  }
  return parsed;
}

std::string argument_fault_text(const ParsedArguments& parsed) {
  switch (parsed.fault) {
    case ArgumentFault::none:
      return std::string();
    case ArgumentFault::unknown_option:
      return "unknown option " + parsed.fault_word;
    case ArgumentFault::missing_value:
      return parsed.fault_word + " needs a file name";
    case ArgumentFault::unwanted_value:
      return parsed.fault_word + " takes no value";
  }
  return std::string();
}

std::string help_text() {
  return "Usage: dedevuz [OPTION]... FILE...\n"
         "Converts each FILE in turn, in the order given, in the direction its name\n"
         "tells. A file whose name holds \".dc6\", in any case, is a DC6 font and becomes\n"
         "a glyph sheet beside it (font.dc6 -> font.pcx); any other file is a PCX or PNG\n"
         "glyph sheet and becomes a DC6 font (font.pcx -> font.dc6).\n"
         "\n"
         "Options stand anywhere among the names and hold for the whole run. \"--\" ends\n"
         "them: a name after it may begin with \"--\" (as may ./--name anywhere).\n"
         "  --palette FILE, --palette=FILE\n"
         "                 use the palette file FILE instead of act1.dat beside the\n"
         "                 program, for the sheets made and for the sheets read\n"
         "  --by-colour    read an indexed sheet by its colours through the palette\n"
         "                 file, as a colour sheet is read: a sheet whose palette an\n"
         "                 editor renumbered gives back the font that was drawn\n"
         "  --png          make PNG sheets (font.dc6 -> font.png) instead of PCX ones\n"
         "  --help         show this help, convert nothing\n"
         "  --version      show the version, convert nothing\n"
         "\n"
         "The messages of a run go to stdout.txt and stderr.txt in the current\n"
         "directory, which every run empties first; nothing but this help and the\n"
         "version is shown on the terminal. Without a FILE, the usage text goes to\n"
         "stdout.txt.\n"
         "\n"
         "Exit status: 0 when every output was written, and after the usage text,\n"
         "--help or --version; 1 when an output was not written (stdout.txt and\n"
         "stderr.txt tell why), and for an unknown option or an option without its\n"
         "value.\n";
}

std::string version_text() { return "dedevuz " DEDEVUZ_VERSION "\n"; }

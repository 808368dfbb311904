// The program's arguments read as names and options, and the texts of --help and --version.
//
// The rules, over the words after argument 0 (UTF-8, as system/process.h gives them):
//   - A word that begins with "--" is an option, wherever it stands among the names, and
//     holds for the whole run. The first word "--" is no option and no name: it ends the
//     options, and every word after it is a name ("--" again too).
//   - Every other word is a name, kept as given and in order; the same name twice is kept
//     twice. A word that begins with one '-' ("-x", "-") is a name: there are no short
//     options. A name that begins with "--" is given after "--", or as "./--name".
//   - The options: --palette FILE or --palette=FILE, --by-colour, --png, --help, --version.
//     Names are matched exactly: no abbreviations, no other case.
//   - --palette takes the next word as its FILE unless there is none, it is empty, or it
//     begins with "--" (the next option, or the end of the options): then "--palette needs a
//     file name", and that next word is read as what it is. A FILE that begins with "--" is
//     given as --palette=--name. An empty --palette= needs a file name too.
//   - The options without a value refuse one: "--png=yes" is "--png takes no value" (a
//     value there would be read as no value by some users and as yes by others).
//   - An option given twice is that option once; of two palettes the last one holds, so that
//     a later --palette overrides one that an alias or a script put first.
//   - Anything else that begins with "--" is "unknown option WORD", WORD as given. Of several
//     faults, the first one is reported.
//
// What the run does, in this order of precedence:
//   1. --help anywhere: the help, whatever else the words hold (faults included): a person
//      who asks for help gets it. Nothing is converted.
//   2. --version anywhere: the version; nothing is converted.
//   3. A fault: the run refuses the command line and converts nothing.
//   4. No name (no word, or only options): the usage text, as a run without arguments.
//   5. Otherwise each name is converted with the options.
#ifndef DEDEVUZ_DRIVER_COMMAND_OPTIONS_H
#define DEDEVUZ_DRIVER_COMMAND_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

// The options of a run; all off when none is given.
struct CommandOptions {
  std::optional<std::string> palette;  // the palette file as given, or none: act1.dat
  bool by_colour = false;              // --by-colour: indexed sheets read by their colours
  bool png = false;                    // --png: fonts become PNG sheets
  bool help = false;
  bool version = false;
};

enum class RunAction { convert, usage, help, version, refuse };

enum class ArgumentFault {
  none,
  unknown_option,  // "unknown option WORD"
  missing_value,   // "--palette needs a file name"
  unwanted_value,  // "--png takes no value"
};

struct ParsedArguments {
  RunAction action = RunAction::usage;
  std::vector<std::string> names;  // in the order given, each as given
  CommandOptions options;
  ArgumentFault fault = ArgumentFault::none;  // the first one, when action is refuse
  std::string fault_word;  // the unknown word as given, or the option's name ("--palette")
};

// Reads `words`, the arguments after argument 0, by the rules above.
ParsedArguments parse_arguments(const std::vector<std::string>& words);

// The fault's message, without a line end: "unknown option --frob", "--palette needs a file
// name", "--png takes no value". Empty when there is no fault.
std::string argument_fault_text(const ParsedArguments& parsed);

// The text of --help and of --version ("dedevuz 1.2.3"), each ending with a line end.
std::string help_text();
std::string version_text();

#endif  // DEDEVUZ_DRIVER_COMMAND_OPTIONS_H

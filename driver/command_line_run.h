// The command-line front end: the arguments read, the message files, the conversion of each
// name over the file system, and the exit status.
#ifndef DEDEVUZ_DRIVER_COMMAND_LINE_RUN_H
#define DEDEVUZ_DRIVER_COMMAND_LINE_RUN_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/conversion.h"
#include "system/files.h"

// The whole run: `arguments` begins with the program's path (system/process.h), and the
// words after it are read as names and options (driver/command_options.h). --help and
// --version go to the program's own standard output (status 0; 1 when it cannot be written),
// and the message files are left alone.
// Otherwise a name or a palette file that is a message file is refused before anything is
// written; then every message goes to stdout.txt or stderr.txt in the current directory: the
// refusal of a command line (status 1), the usage text for a run of no name (status 0, the
// only status 0 without an output), or the conversion of each name in turn, which goes on
// after a failure (status 0 when every name's output is written). In a run of several names
// stdout.txt holds "NAME:" before each name's messages. A run started from the file manager
// shows then what it did on its console, which would close at once, and waits for a key there
// (driver/console_report.h).
int run_command_line(const std::vector<std::string>& arguments);

// The files of a run, for the check that no output of it replaces a file that the run reads
// or has written (by file identity, as output_is_input), each looked up once.
struct RunFiles {
  std::vector<FileIdentity> inputs;   // every name, and the palette file given
  std::vector<FileIdentity> written;  // the outputs written so far
};

// The file system as the place of a conversion: the input is the file `input_name` names, the
// palette file is `palette` as given or else act1.dat in the directory of the running
// executable (links resolved; found from `program_path`, argument 0, where the system does not
// name it), a side file the file of that name, and each output a file written all or nothing.
// With `run`, an output that is another of the run's files is refused, and each output written
// is noted there.
struct FileSystemPlace {
  std::string input_name;
  std::string program_path;
  std::unique_ptr<OutputFile> output;  // the output in the making
  std::optional<std::string> palette;
  RunFiles* run = nullptr;
  std::vector<std::string> written{};  // every output committed, in order
};
ConversionIo file_system_io(FileSystemPlace& place);

#endif  // DEDEVUZ_DRIVER_COMMAND_LINE_RUN_H

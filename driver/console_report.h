// What a run started from the file manager shows on its console before the window closes: what
// went into the two message files and where they are, the outputs it wrote, and, when no file
// was named, how to use the program from the file manager.
#ifndef DEDEVUZ_DRIVER_CONSOLE_REPORT_H
#define DEDEVUZ_DRIVER_CONSOLE_REPORT_H

#include <string>
#include <vector>

#include "driver/conversion.h"
#include "system/process.h"

// What the front end notes for the report as the run goes.
struct RunReport {
  // Whether stdout.txt and stderr.txt took their streams' messages; where one did not, the
  // console had them already.
  bool out_in_file = false;
  bool err_in_file = false;
  std::vector<std::string> outputs;  // every output written, in order, as the run named it
  bool usage = false;                // the usage text was written: no file was named
  Messages messages;                 // all the run said, as it went to the message files
};

// The text of the report. `out_file` and `err_file` are the message files' full paths, and
// the outputs are named as the report should show them.
std::string console_report_text(const Messages& messages, const RunReport& report,
                                const std::string& out_file, const std::string& err_file);

// Where the console closes with the run (system/process.h): the messages flushed into their
// files, then the report, with full paths, shown there until a key is pressed. Anywhere else:
// nothing.
void show_report_before_console_closes(const ConsoleStart& console, const Messages& messages,
                                       const RunReport& report);

#endif  // DEDEVUZ_DRIVER_CONSOLE_REPORT_H

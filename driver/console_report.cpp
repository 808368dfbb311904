#include "driver/console_report.h"

#include <cstdio>

namespace {

// The lines of `text`, each indented: quoted apart from the report's own lines.
std::string indented(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();  // a last line without its line end
    if (end > start) out += "    " + text.substr(start, end - start);
    out += '\n';
    start = end + 1;
  }
  return out;
}

// What became of one message file's messages.
std::string message_file_part(const std::string& path, const std::string& text, bool in_file) {
  // A file that could not be had left its messages on the console, after the line that says
  // why: they are not shown twice.
  if (!in_file) {
    return "Nothing was written into " + path + (text.empty() ? "." : "; its messages are above.") +
           "\n";
  }
  if (text.empty()) return path + " is empty.\n";
  return "dedevuz wrote into " + path + ":\n" + indented(text);
}

std::string outputs_part(const std::vector<std::string>& outputs) {
  if (outputs.empty()) return "No file was converted.\n";
  if (outputs.size() == 1) return "Written: " + outputs[0] + "\n";
  std::string out = "Written:\n";
  for (const std::string& output : outputs) out += "    " + output + "\n";
  return out;
}

const char kFileManagerUsage[] =
    "\n"
    "To convert files, drop one or several on dedevuz.exe; each is converted:\n"
    "    a font, NAME.dc6, becomes a glyph sheet NAME.pcx beside it;\n"
    "    a glyph sheet of 16 x 16 cells, NAME.pcx or NAME.png, becomes a font\n"
    "    NAME.dc6 beside it.\n"
    "The colours of a sheet come from act1.dat, which stays beside dedevuz.exe.\n"
    "From a command prompt: dedevuz NAME..., or dedevuz --help for the options.\n";

}  // namespace

std::string console_report_text(const Messages& messages, const RunReport& report,
                                const std::string& out_file, const std::string& err_file) {
  // Set apart from messages the console shows already.
  const bool below_messages = (!report.out_in_file && !messages.out.empty()) ||
                              (!report.err_in_file && !messages.err.empty());
  std::string text = below_messages ? "\n" : "";
  text += message_file_part(out_file, messages.out, report.out_in_file) +
          message_file_part(err_file, messages.err, report.err_in_file);
  text += report.usage ? kFileManagerUsage : outputs_part(report.outputs);
  return text + "\nPress a key to close this window.\n";
}

void show_report_before_console_closes(const ConsoleStart& console, const Messages& messages,
                                       const RunReport& report) {
  if (!console_closes_with_run(console)) return;
  // The files hold their messages while the report waits; a stream left on the console shows
  // its messages before the report.
  std::fflush(stdout);
  std::fflush(stderr);
  RunReport shown = report;
  for (std::string& output : shown.outputs) output = full_path(output);
  show_on_console_until_key(
      console_report_text(messages, shown, full_path("stdout.txt"), full_path("stderr.txt")));
}

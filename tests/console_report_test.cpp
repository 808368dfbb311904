// A run started from the file manager: when its console closes with it (the decision over the
// console's processes and the standard streams), and what the report shown there says. The
// runs on a console of their own are in windows_runs_test.cpp.
#include "driver/console_report.h"

#include <gtest/gtest.h>

#include <string>

#include "system/process.h"
#include "tests/test_support.h"

namespace {

TEST(ConsoleStart, OnlyARunAloneOnItsConsoleWithEveryStreamOnItWaits) {
  constexpr StreamKind kConsole = StreamKind::console;
  constexpr StreamKind kPipe = StreamKind::pipe_or_file;
  constexpr StreamKind kOther = StreamKind::other;
  const struct {
    const char* how_started;
    ConsoleStart start;
    bool waits;
  } cases[] = {
      {"a double-click or a drop in Explorer", {1, kConsole, kConsole, kConsole, true}, true},
      {"from cmd or PowerShell: their console", {2, kConsole, kConsole, kConsole, true}, false},
      {"from a batch file started by cmd", {3, kConsole, kConsole, kConsole, true}, false},
      {"without a console (a service, Wine from a script)",
       {0, kOther, kOther, kOther, true},
       false},
      {"own console, input a pipe", {1, kPipe, kConsole, kConsole, true}, false},
      {"own console, input a file or NUL", {1, kOther, kConsole, kConsole, true}, false},
      {"own console, output a file", {1, kConsole, kPipe, kConsole, true}, false},
      {"own console, error a pipe", {1, kConsole, kConsole, kPipe, true}, false},
      {"own console, output NUL", {1, kConsole, kOther, kConsole, true}, false},
      {"a shared console, every stream a pipe", {2, kPipe, kPipe, kPipe, true}, false},
      {"Wine from a Unix terminal: no parent", {1, kConsole, kConsole, kConsole, false}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(console_closes_with_run(c.start), c.waits) << c.how_started;
  }
  // The tests run from a script, a terminal or CTest: never a console of their own.
  EXPECT_FALSE(console_closes_with_run(console_at_start()));
}

Messages messages_of(const std::string& out, const std::string& err) {
  Messages messages;
  messages.out = out;
  messages.err = err;
  return messages;
}

RunReport report_of(bool out_in_file, bool err_in_file, std::vector<std::string> outputs,
                    bool usage = false) {
  RunReport report;
  report.out_in_file = out_in_file;
  report.err_in_file = err_in_file;
  report.outputs = std::move(outputs);
  report.usage = usage;
  return report;
}

TEST(ConsoleReport, ShowsTheMessageFilesTheirPlacesAndTheOutputs) {
  const std::string out_file = "C:\\Fonts\\stdout.txt";
  const std::string err_file = "C:\\Fonts\\stderr.txt";
  const std::string converted = "Good .pcx font, each character is 8 * 16 pixels\nmaking_dc6...\n";
  const struct {
    const char* what;
    Messages messages;
    RunReport report;
    std::string shown;
  } cases[] = {
      {"a sheet made into a font", messages_of(converted, ""),
       report_of(true, true, {"C:\\Fonts\\font.dc6"}),
       "dedevuz wrote into C:\\Fonts\\stdout.txt:\n"
       "    Good .pcx font, each character is 8 * 16 pixels\n"
       "    making_dc6...\n"
       "C:\\Fonts\\stderr.txt is empty.\n"
       "Written: C:\\Fonts\\font.dc6\n"
       "\n"
       "Press a key to close this window.\n"},
      {"a refusal on both streams, the last line without its line end",
       messages_of("making_pcx...", "not enough mem (9) for loading \"a.dc6\" in mem"),
       report_of(true, true, {}),
       "dedevuz wrote into C:\\Fonts\\stdout.txt:\n"
       "    making_pcx...\n"
       "dedevuz wrote into C:\\Fonts\\stderr.txt:\n"
       "    not enough mem (9) for loading \"a.dc6\" in mem\n"
       "No file was converted.\n"
       "\n"
       "Press a key to close this window.\n"},
      {"several outputs", messages_of("", ""),
       report_of(true, true, {"C:\\Fonts\\a.pcx", "D:\\b.dc6"}),
       "C:\\Fonts\\stdout.txt is empty.\n"
       "C:\\Fonts\\stderr.txt is empty.\n"
       "Written:\n"
       "    C:\\Fonts\\a.pcx\n"
       "    D:\\b.dc6\n"
       "\n"
       "Press a key to close this window.\n"},
      // The console has the messages of a file that could not be had already, after the line
      // that says why: they are not shown again.
      {"stdout.txt could not be written",
       messages_of("dedevuz: can't write stdout.txt (Permission denied); messages follow here\n" +
                       converted,
                   ""),
       report_of(false, true, {"C:\\Fonts\\font.dc6"}),
       "\n"
       "Nothing was written into C:\\Fonts\\stdout.txt; its messages are above.\n"
       "C:\\Fonts\\stderr.txt is empty.\n"
       "Written: C:\\Fonts\\font.dc6\n"
       "\n"
       "Press a key to close this window.\n"},
      {"the argument is a message file: neither is opened",
       messages_of("",
                   "can't read stdout.txt: it is the message file stdout.txt, which every run "
                   "empties first\n"),
       report_of(false, false, {}),
       "\n"
       "Nothing was written into C:\\Fonts\\stdout.txt.\n"
       "Nothing was written into C:\\Fonts\\stderr.txt; its messages are above.\n"
       "No file was converted.\n"
       "\n"
       "Press a key to close this window.\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(console_report_text(c.messages, c.report, out_file, err_file), c.shown) << c.what;
  }
}

TEST(ConsoleReport, TheUsageTellsHowToUseTheProgramFromTheFileManager) {
  Messages messages;
  messages.out =
      "\n=== DEDEVUZ === dc6 font <-> pcx glyph sheet ===\n\n   syntaxe : dedevuz <filename>\n";
  const std::string shown = console_report_text(messages, report_of(true, true, {}, true),
                                                "C:\\stdout.txt", "C:\\stderr.txt");
  EXPECT_EQ(shown,
            "dedevuz wrote into C:\\stdout.txt:\n"
            "\n"
            "    === DEDEVUZ === dc6 font <-> pcx glyph sheet ===\n"
            "\n"
            "       syntaxe : dedevuz <filename>\n"
            "C:\\stderr.txt is empty.\n"
            "\n"
            "To convert files, drop one or several on dedevuz.exe; each is converted:\n"
            "    a font, NAME.dc6, becomes a glyph sheet NAME.pcx beside it;\n"
            "    a glyph sheet of 16 x 16 cells, NAME.pcx or NAME.png, becomes a font\n"
            "    NAME.dc6 beside it.\n"
            "The colours of a sheet come from act1.dat, which stays beside dedevuz.exe.\n"
            "From a command prompt: dedevuz NAME..., or dedevuz --help for the options.\n"
            "\n"
            "Press a key to close this window.\n");
}

}  // namespace

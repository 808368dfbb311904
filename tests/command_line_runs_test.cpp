// Whole runs of command lines: names and options in any order, "--", refused command lines,
// several names with their messages, statuses and outputs, and the outputs a run refuses so
// that no name of it destroys another's input.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "driver/command_options.h"
#include "tests/dc6_file_cases.h"
#include "tests/test_support.h"

namespace {

using Words = std::vector<std::string>;
using Names = std::vector<std::string>;

const std::string kUsage =
    "\n=== DEDEVUZ === dc6 font <-> pcx glyph sheet ===\n\n   syntaxe : dedevuz <filename>\n";
// What the message files hold before every run: a run that leaves them alone leaves this.
const std::string kOldOut = "old stdout.txt\n";
const std::string kOldErr = "old stderr.txt\n";

Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The inputs of every case: two fonts, two sheets (one named as an option), a picture that is
// no sheet, a palette file, and a font beside its edited sheet.
std::map<std::string, Bytes> case_inputs() {
  GlyphSheetPtr small = make_bitmap(16, 16, random_pixels(256, 81));
  const Bytes edited = make_pcx(16, 16, random_pixels(256, 82), default_sheet_colours());
  return {
      {"a.dc6", font_bytes_of(small.get(), 1, 1)},
      {"b.pcx", make_pcx(16, 16, random_pixels(256, 83), default_sheet_colours())},
      {"c.dc6", font_4x2()},
      {"--dash.pcx", make_pcx(16, 16, random_pixels(256, 84), default_sheet_colours())},
      {"odd.pcx", make_pcx(17, 16, random_pixels(17 * 16, 85))},
      {"pal.dat", read_file(DEDEVUZ_SOURCE_DIR "/data/act1.dat")},
      {"pair.dc6", font_bytes_of(small.get(), 1, 1)},
      {"pair.pcx", edited},
  };
}

// A directory holding the inputs and message files of kOldOut and kOldErr.
void make_case_directory(const ScratchDir& dir) {
  for (const auto& input : case_inputs()) write_file(dir.file(input.first), input.second);
  write_file(dir.file("stdout.txt"), text_bytes(kOldOut));
  write_file(dir.file("stderr.txt"), text_bytes(kOldErr));
}

// What a run of the one name `input` writes: the output each conversion must write in a run
// of several names too.
Bytes output_alone(const std::string& input, const std::string& output, bool png = false) {
  ScratchDir dir;
  make_case_directory(dir);
  Words args = {kProgram, input};
  if (png) args.insert(args.begin() + 1, "--png");
  const RunResult run = run_program(dir.path, args);
  EXPECT_EQ(run.status, 0) << input;
  return read_file(dir.file(output));
}

// The files in the directory that are neither inputs nor message files.
Names outputs_in(const ScratchDir& dir) {
  const std::map<std::string, Bytes> inputs = case_inputs();
  Names outputs;
  for (const std::string& name : list_dir(dir.path)) {
    if (inputs.count(name) == 0 && name != "stdout.txt" && name != "stderr.txt") {
      outputs.push_back(name);
    }
  }
  return outputs;
}

TEST(CommandLineRuns, EachLineGivesItsMessagesStatusAndOutputs) {
  // What each input's conversion says when its output is written.
  const std::string a = font_run_messages(1, 1);     // a.dc6
  const std::string c4x2 = font_run_messages(4, 2);  // c.dc6
  const std::string b = sheet_run_messages(1, 1);    // b.pcx, --dash.pcx
  const std::string refused_out = kUsage;            // a refused command line
  const struct {
    const char* what;
    Words words;
    int status;
    std::string out;
    std::string err;
    Names outputs;  // sorted
  } cases[] = {
      // One name: as a run of one name always was, without a "NAME:" line.
      {"one font", {"a.dc6"}, 0, a, "", {"a.pcx"}},
      {"one sheet", {"b.pcx"}, 0, b, "", {"b.dc6"}},
      {"one missing sheet", {"missing.pcx"}, 1, "can't open missing.pcx\n", "", {}},
      // Several names: each in turn, in its direction, after a line of its name.
      {"a font, a sheet and a font",
       {"a.dc6", "b.pcx", "c.dc6"},
       0,
       "a.dc6:\n" + a + "b.pcx:\n" + b + "c.dc6:\n" + c4x2,
       "",
       {"a.pcx", "b.dc6", "c.pcx"}},
      {"the order given",
       {"c.dc6", "a.dc6"},
       0,
       "c.dc6:\n" + c4x2 + "a.dc6:\n" + a,
       "",
       {"a.pcx", "c.pcx"}},
      // Options anywhere hold for the whole run; --by-colour and the same palette as act1.dat
      // change nothing for sheets this program made, and --png after the font makes its sheet
      // a PNG.
      {"options before, between and after",
       {"--by-colour", "b.pcx", "--palette", "pal.dat", "a.dc6", "--png"},
       0,
       "b.pcx:\n" + b + "a.dc6:\n" + font_run_messages(1, 1, ".png"),
       "",
       {"a.png", "b.dc6"}},
      {"--palette=FILE after the names",
       {"b.pcx", "a.dc6", "--palette=pal.dat"},
       0,
       "b.pcx:\n" + b + "a.dc6:\n" + a,
       "",
       {"a.pcx", "b.dc6"}},
      {"only options: the usage text", {"--by-colour", "--"}, 0, kUsage, "", {}},
      // "--" ends the options: then a name may begin with "--", as ./--name may anywhere.
      {"a name after --", {"--", "--dash.pcx"}, 0, b, "", {"--dash.dc6"}},
      {"./--name", {"./--dash.pcx"}, 0, b, "", {"--dash.dc6"}},
      {"-- twice: the second is a name",
       {"--", "a.dc6", "--"},
       1,
       "a.dc6:\n" + a + "--:\ncan't open --\n",
       "",
       {"a.pcx"}},
      // Refused command lines: the fault on stderr.txt, the usage text, nothing converted.
      {"--name before --", {"--dash.pcx"}, 1, refused_out, "unknown option --dash.pcx\n", {}},
      {"an unknown option among names",
       {"a.dc6", "--frob", "b.pcx"},
       1,
       refused_out,
       "unknown option --frob\n",
       {}},
      {"a short option is a name", {"-x"}, 1, "can't open -x\n", "", {}},
      {"an option in another case",
       {"--PNG", "a.dc6"},
       1,
       refused_out,
       "unknown option --PNG\n",
       {}},
      {"--palette at the end",
       {"a.dc6", "--palette"},
       1,
       refused_out,
       "--palette needs a file name\n",
       {}},
      {"--palette before an option",
       {"--palette", "--png", "a.dc6"},
       1,
       refused_out,
       "--palette needs a file name\n",
       {}},
      {"--palette=", {"--palette=", "a.dc6"}, 1, refused_out, "--palette needs a file name\n", {}},
      {"a value where none is taken",
       {"--by-colour=yes", "a.dc6"},
       1,
       refused_out,
       "--by-colour takes no value\n",
       {}},
      {"the first of two faults",
       {"--frob", "--palette"},
       1,
       refused_out,
       "unknown option --frob\n",
       {}},
      // The same name twice, or two names of one file: the second output is refused.
      {"a name twice",
       {"a.dc6", "a.dc6"},
       1,
       "a.dc6:\n" + a + "a.dc6:\n",
       "can't write a.pcx: this run already wrote it\n",
       {"a.pcx"}},
      {"two names of one file",
       {"b.pcx", "./b.pcx"},
       1,
       "b.pcx:\n" + b + "./b.pcx:\n",
       "can't write ./b.dc6: this run already wrote it\n",
       {"b.dc6"}},
      // An output that is another input: a font beside its edited sheet is never overwritten,
      // in either order, and neither is a palette file given.
      {"a font and its edited sheet",
       {"pair.dc6", "pair.pcx"},
       1,
       "pair.dc6:\npair.pcx:\n",
       "can't write pair.pcx: it is another input of this run\n"
       "can't write pair.dc6: it is another input of this run\n",
       {}},
      {"the same, the others converted",
       {"pair.pcx", "a.dc6", "pair.dc6"},
       1,
       "pair.pcx:\na.dc6:\n" + a + "pair.dc6:\n",
       "can't write pair.dc6: it is another input of this run\n"
       "can't write pair.pcx: it is another input of this run\n",
       {"a.pcx"}},
      {"an input named later, that does not exist yet",
       {"a.dc6", "a.pcx"},
       1,
       "a.dc6:\na.pcx:\n",
       "can't write a.pcx: it is another input of this run\n"
       "can't write a.dc6: it is another input of this run\n",
       {}},
      {"the palette file given",
       {"--palette", "pair.pcx", "pair.dc6"},
       1,
       "",
       "can't write pair.pcx: it is another input of this run\n",
       {}},
      // Failures in the middle: the run goes on, and its status is 1.
      {"failures in the middle",
       {"a.dc6", "missing.pcx", "odd.pcx", "gone.dc6", "b.pcx"},
       1,
       "a.dc6:\n" + a +
           "missing.pcx:\ncan't open missing.pcx\nodd.pcx:\nodd.pcx is not a good "
           ".pcx Font (17 x 16 pixels; both sides must be multiples of 16)\ngone.dc6:\nb.pcx:\n" +
           b,
       "can't open dc6 file \"gone.dc6\"\n",
       {"a.pcx", "b.dc6"}},
  };
  const std::map<std::string, Bytes> alone = {
      {"a.pcx", output_alone("a.dc6", "a.pcx")},
      {"a.png", output_alone("a.dc6", "a.png", true)},
      {"b.dc6", output_alone("b.pcx", "b.dc6")},
      {"c.pcx", output_alone("c.dc6", "c.pcx")},
      {"--dash.dc6", output_alone("./--dash.pcx", "--dash.dc6")},
  };
  const std::map<std::string, Bytes> inputs = case_inputs();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    make_case_directory(dir);
    Words args = {kProgram};
    args.insert(args.end(), c.words.begin(), c.words.end());
    const RunResult run = run_program(dir.path, args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(outputs_in(dir), c.outputs);
    for (const std::string& output : c.outputs) {
      EXPECT_EQ(read_file(dir.file(output)), alone.at(output)) << output;
    }
    for (const auto& input : inputs) {
      EXPECT_EQ(read_file(dir.file(input.first)), input.second) << input.first;
    }
  }
}

TEST(CommandLineRuns, HelpAndVersionAreShownAndTheMessageFilesLeftAlone) {
  const struct {
    Words words;
    std::string shown;
  } cases[] = {
      {{"--help"}, help_text()},
      {{"a.dc6", "--frob", "--help", "--palette"}, help_text()},  // whatever else is there
      {{"--version"}, version_text()},
      {{"b.pcx", "--version", "--png=x"}, version_text()},
      {{"--version", "--help"}, help_text()},  // help first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.front());
    ScratchDir dir;
    make_case_directory(dir);
    Words args = {kProgram};
    args.insert(args.end(), c.words.begin(), c.words.end());
    RunOptions options;
    options.capture_terminal = true;
    const RunResult run = run_program(dir.path, args, kProgram, options);
    EXPECT_EQ(run.status, 0);
    std::string shown = run.terminal_out;
    if (kOnWindows) shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(run.terminal_err, "");
    EXPECT_EQ(run.out, kOldOut);
    EXPECT_EQ(run.err, kOldErr);
    EXPECT_EQ(outputs_in(dir), Names{});
  }
}

TEST(CommandLineRuns, ANameOrPaletteThatIsAMessageFileRefusesTheWholeRun) {
  // Opening the message files would empty them: no name is converted, and the refusal of each
  // goes to the standard error the program was given.
  const struct {
    Words words;
    std::string said;
  } cases[] = {
      {{"a.dc6", "stdout.txt"},
       "can't read stdout.txt: it is the message file stdout.txt, which every run empties "
       "first\n"},
      {{"stderr.txt", "b.pcx", "./stdout.txt"},
       "can't read stderr.txt: it is the message file stderr.txt, which every run empties "
       "first\n"
       "can't read ./stdout.txt: it is the message file stdout.txt, which every run empties "
       "first\n"},
      {{"--palette", "stderr.txt", "a.dc6"},
       "can't read stderr.txt: it is the message file stderr.txt, which every run empties "
       "first\n"},
      {{"--palette=stdout.txt"},
       "can't read stdout.txt: it is the message file stdout.txt, which every run empties "
       "first\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    ScratchDir dir;
    make_case_directory(dir);
    Words args = {kProgram};
    args.insert(args.end(), c.words.begin(), c.words.end());
    RunOptions options;
    options.capture_terminal = true;
    const RunResult run = run_program(dir.path, args, kProgram, options);
    EXPECT_EQ(run.status, 1);
    std::string said = run.terminal_err;
    if (kOnWindows) said.erase(std::remove(said.begin(), said.end(), '\r'), said.end());
    EXPECT_EQ(said, c.said);
    EXPECT_EQ(run.out, kOldOut);
    EXPECT_EQ(run.err, kOldErr);
    EXPECT_EQ(outputs_in(dir), Names{});
  }
}

}  // namespace

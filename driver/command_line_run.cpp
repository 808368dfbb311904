#include "driver/command_line_run.h"

#include <cstdio>

#include "driver/command_options.h"
#include "driver/console_report.h"
#include "driver/messages.h"
#include "pcx/pcx_library.h"
#include "system/files.h"
#include "system/process.h"

namespace {

// The palette file's path: act1.dat beside the running executable; empty when the executable
// cannot be found.
std::string palette_path_for_program(const std::string& program_path) {
  const std::string executable = real_executable_path(program_path.c_str());
  const std::size_t name = file_name_start(executable);
  if (name == 0) return std::string();
  return executable.substr(0, name) + kPaletteFileName;
}

PaletteRead read_palette_file(const std::string& path, PaletteFileBytes& bytes) {
  // A FIFO under the palette's name must not hold the run; only a regular file is a palette.
  FileSize size = 0;
  const Descriptor file{path.empty() ? -1 : open_regular_file(path, size)};
  if (file.fd < 0) return PaletteRead::cannot_open;
  // A short file would leave channels unset, and the PCX writer indexes a 64-entry table with
  // each channel.
  if (read_up_to(file.fd, bytes.data(), bytes.size()) != bytes.size()) {
    return PaletteRead::cannot_read;
  }
  return PaletteRead::ok;
}

// True, with the message said for each, when a file the run reads (a name, or the palette file
// given) is one of the message files (stdout.txt or stderr.txt in the current directory),
// itself, through a link, or by another spelling where case is ignored: opening the message
// files empties them, and would destroy the file before it is read.
bool refuses_message_files(const ParsedArguments& parsed, Messages& messages) {
  std::vector<std::string> read = parsed.names;
  if (parsed.options.palette) read.push_back(*parsed.options.palette);
  bool refused = false;
  for (const std::string& name : read) {
    for (const char* message_file : {"stdout.txt", "stderr.txt"}) {
      if (output_is_input(name, message_file)) {
        say_input_is_message_file(messages, name, message_file);
        refused = true;
        break;
      }
    }
  }
  return refused;
}

// Writes one stream's messages. A message file that fails to take them (a full disk) hands
// them, from the first it could not take, to the terminal, after the line that names the file
// and says why, as when it cannot be made.
void write_stream(MessageStream stream, const char* name, const std::string& text) {
  std::string unwritten;
  const MessageFileFailure failure = write_message_file(stream, text, unwritten);
  if (!failure.failed) return;
  std::string shown;
  say_message_file_unwritable(shown, name, failure);
  write_inherited_stream(stream, shown + unwritten);
}

// Writes what has been said to the message files, and forgets it.
// Writes the messages said so far and empties `messages`; `written` keeps them all, for the
// report a run from the file manager shows at its end.
void write_messages(Messages& messages, Messages& written) {
  write_stream(MessageStream::out, "stdout.txt", messages.out);
  write_stream(MessageStream::err, "stderr.txt", messages.err);
  written.out += messages.out;
  written.err += messages.err;
  messages = Messages();
}

// Converts each name in turn; answers 0 when every output is written. Each output written is
// noted in `report`.
int convert_names(const ParsedArguments& parsed, const std::string& program_path,
                  Messages& messages, RunReport& report) {
  ConversionOptions options;
  options.png = parsed.options.png;
  options.by_colour = parsed.options.by_colour;
  options.palette = parsed.options.palette;
  RunFiles run;
  for (const std::string& name : parsed.names) run.inputs.push_back(identify_file(name));
  if (options.palette) run.inputs.push_back(identify_file(*options.palette));
  const bool several = parsed.names.size() > 1;
  int status = 0;
  for (const std::string& name : parsed.names) {
    if (several) say_run_name(messages, name);
    FileSystemPlace place{name, program_path, nullptr, options.palette, &run};
    ConversionIo io = file_system_io(place);
    if (convert(name, options, io, messages) != 0) status = 1;
    report.outputs.insert(report.outputs.end(), place.written.begin(), place.written.end());
    if (several) {
      // Each name's messages are in the files once it is done, should a later one end the run.
      write_messages(messages, report.messages);
      std::fflush(stdout);
      std::fflush(stderr);
    }
  }
  return status;
}

// The run once the message files are open: the graphics library started, then the refusal,
// the usage text or the conversions.
int start_and_run(const ParsedArguments& parsed, const std::string& program_path,
                  Messages& messages, RunReport& report) {
  if (!start_graphics_library()) {
    say_library_cannot_start(messages);
    return 1;
  }
  switch (parsed.action) {
    case RunAction::refuse:
      say_argument_fault(messages, argument_fault_text(parsed));
      say_usage(messages);
      report.usage = true;
      return 1;
    case RunAction::convert:
      return convert_names(parsed, program_path, messages, report);
    case RunAction::usage:
    case RunAction::help:
    case RunAction::version:
      break;
  }
  say_usage(messages);
  report.usage = true;
  return 0;
}

// The run in its message files: the names checked, the files opened, the conversions, and
// their messages written.
int run_with_message_files(const ParsedArguments& parsed, const std::string& program_path,
                           Messages& messages, RunReport& report) {
  // Before the message files are emptied: a name may be one of them. Said on the standard
  // error the program was given.
  if (refuses_message_files(parsed, messages)) {
    write_messages(messages, report.messages);
    std::fflush(stderr);
    return 1;
  }
  const MessageFilesOpened opened = open_message_files();
  if (opened.out.failed) say_message_file_unwritable(messages.out, "stdout.txt", opened.out);
  if (opened.err.failed) say_message_file_unwritable(messages.err, "stderr.txt", opened.err);
  report.out_in_file = !opened.out.failed;
  report.err_in_file = !opened.err.failed;
  const int status = start_and_run(parsed, program_path, messages, report);
  write_messages(messages, report.messages);
  return status;
}

// --help and --version: on the standard output the program was given, where the person who
// asked sees it.
int show_text(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

ConversionIo file_system_io(FileSystemPlace& place) {
  ConversionIo io;
  io.read_input = [&place](std::int64_t max_size, OwnedBytes& bytes, FileSize& size) {
    return read_whole_file(place.input_name, max_size, bytes, size);
  };
  io.read_palette = [&place](PaletteFileBytes& bytes, std::string& name_shown) {
    if (place.palette) {
      name_shown = *place.palette;
      return read_palette_file(*place.palette, bytes);
    }
    const std::string path = palette_path_for_program(place.program_path);
    name_shown = path.empty() ? kPaletteFileName : path;
    return read_palette_file(path, bytes);
  };
  io.read_side_file = [](const std::string& name, std::int64_t max_size, OwnedBytes& bytes,
                         FileSize& size) {
    switch (read_whole_file(name, max_size, bytes, size)) {
      case ReadResult::ok:
        return SideFileRead::ok;
      case ReadResult::no_memory:
        return SideFileRead::no_memory;
      case ReadResult::too_large:
        return SideFileRead::too_large;
      case ReadResult::cannot_open:
        break;
    }
    return no_file_at(name) ? SideFileRead::missing : SideFileRead::cannot_open;
  };
  io.check_output = [&place](const std::string& output_name) {
    // a.dc6.pcx names its own sheet, and on a file system that ignores case so does A.DC6.PCX.
    if (output_is_input(place.input_name, output_name)) return OutputCheck::is_input;
    if (place.run == nullptr) return OutputCheck::ok;
    const FileIdentity output = identify_file(output_name);
    for (const FileIdentity& input : place.run->inputs) {
      if (output_replaces(output, input)) return OutputCheck::other_input;
    }
    for (const FileIdentity& written : place.run->written) {
      if (output_replaces(output, written)) return OutputCheck::already_written;
    }
    return OutputCheck::ok;
  };
  io.open_output = [&place](const std::string& output_name) {
    place.output.reset();  // an output left uncommitted is dropped
    place.output.reset(new OutputFile);
    return open_output_file(output_name, *place.output);
  };
  io.write_output = [&place](const std::uint8_t* bytes, std::size_t size) {
    return place.output && write_output_bytes(*place.output, bytes, size);
  };
  io.commit_output = [&place]() {
    const OutputCommit committed =
        place.output ? commit_output_file(*place.output) : OutputCommit::failed;
    const bool written = committed != OutputCommit::failed;
    if (written) place.written.push_back(place.output->path);
    if (written && place.run != nullptr) {
      place.run->written.push_back(identify_file(place.output->path));
    }
    place.output.reset();
    switch (committed) {
      case OutputCommit::written:
        return CommitResult::written;
      case OutputCommit::written_old_kept:
        return CommitResult::written_old_kept;
      case OutputCommit::failed:
        break;
    }
    return CommitResult::failed;
  };
  return io;
}

int run_command_line(const std::vector<std::string>& arguments) {
  const std::string program_path = arguments.empty() ? std::string() : arguments[0];
  const std::vector<std::string> words(arguments.begin() + (arguments.empty() ? 0 : 1),
                                       arguments.end());
  const ParsedArguments parsed = parse_arguments(words);
  if (parsed.action == RunAction::help) return show_text(help_text());
  if (parsed.action == RunAction::version) return show_text(version_text());

  // Before the message files take standard output and error: how the run was started.
  const ConsoleStart console = console_at_start();
  Messages messages;
  RunReport report;
  const int status = run_with_message_files(parsed, program_path, messages, report);
  show_report_before_console_closes(console, report.messages, report);
  return status;
}

// dedevuz: converts one DC6 font into a PCX glyph sheet, or one PCX glyph sheet into a DC6
// font. Every message goes to stdout.txt or stderr.txt in the current directory.
#include "driver/command_line.h"
#include "driver/conversion_runs.h"
#include "driver/graphics.h"
#include "driver/message_files.h"
#include "driver/messages.h"

int main(int argc, char** argv) {
  open_message_files();
  if (!start_graphics_library()) {
    say_library_cannot_start();
    return 1;
  }
  return run_converter(program_arguments(argc, argv));
}

// dedevuz: converts one DC6 font into a PCX glyph sheet, or one PCX glyph sheet into a DC6
// font. Every message goes to stdout.txt or stderr.txt in the current directory.
#include <cstdio>

#include "driver/conversion_runs.h"
#include "driver/graphics.h"
#include "driver/message_files.h"

int main(int argc, char** argv) {
  open_message_files();
  if (!start_graphics_library()) {
    std::puts("Fatal error: unable to activate the Allegro system");
    return 1;
  }
  return run_converter(argc, argv);
}

// The fixed cost of a run: reopens the message files and starts the graphics library exactly
// as the program does, then exits. Whole runs are timed against this.
#include <cstdio>

#include "driver/graphics.h"
#include "driver/message_files.h"

int main() {
  open_message_files();
  if (!start_graphics_library()) {
    std::puts("Fatal error: unable to activate the Allegro system");
    return 1;
  }
  return 0;
}

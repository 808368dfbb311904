// dedevuz: converts one DC6 font into a PCX glyph sheet, or one PCX glyph sheet into a DC6
// font. Every message goes to stdout.txt or stderr.txt in the current directory.
#include <cstdio>

#include "driver/converter.h"
#include "driver/graphics.h"

int main(int argc, char** argv) {
  // Neither result is tested: a stream whose file cannot be made stays closed, and what is
  // written to it is lost.
  std::freopen("stdout.txt", "w", stdout);
  std::freopen("stderr.txt", "w", stderr);
  std::setvbuf(stderr, nullptr, _IOFBF, BUFSIZ);
  if (!start_graphics_library()) {
    std::puts("Fatal error: unable to activate the Allegro system");
    return 1;
  }
  return run_converter(argc, argv);
}

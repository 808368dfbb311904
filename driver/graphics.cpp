#include "driver/graphics.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>

bool start_graphics_library() {
  // The automatic choice would probe for an X display; the "none" system needs nothing and
  // still gives memory bitmaps and the image file routines, which are all this program uses.
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return false;
  set_color_depth(8);
  return true;
}

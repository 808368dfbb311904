#include "driver/graphics.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>

bool start_graphics_library() {
  // The automatic choice would probe for an X display; the "none" system needs nothing and
  // still gives memory bitmaps and the image file routines, which are all this program uses.
  // An empty configuration file, named before the start: the library then searches for no
  // allegro.cfg (nothing in one would matter here), and so never looks for the executable's
  // name, which where /proc is missing it does by running "ps" through a shell, whose
  // complaints would land in stderr.txt.
  set_config_file("/dev/null");
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return false;
  set_color_depth(8);
  return true;
}

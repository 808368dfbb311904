#include "common/glyph_sheet.h"

#include <cerrno>
#include <cstdlib>

bool check_sheet_font(const GlyphSheet* picture, std::int32_t& cell_width,
                      std::int32_t& cell_height) {
  cell_width = picture->w / kSheetCells;
  cell_height = picture->h / kSheetCells;
  return picture->w % kSheetCells == 0 && picture->h % kSheetCells == 0;
}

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

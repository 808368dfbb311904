// Reading a DC6 font in memory: whether the file is a font this program can draw, and if not,
// why not; and its frames drawn onto a new glyph sheet.
#ifndef DEDEVUZ_DC6_DC6_DECODER_H
#define DEDEVUZ_DC6_DC6_DECODER_H

#include <cstddef>
#include <cstdint>

#include "common/glyph_sheet.h"
#include "dc6/dc6_format.h"

// What keeps a DC6 file from being a font, in the order the check looks; the fields of
// Dc6FontCheck that each one fills are named after it.
enum class Dc6Flaw {
  none,                  // a font
  shorter_than_table,    // file_size: fewer bytes than the header and the frame table
  direction_count,       // count: directions other than 1
  frame_count,           // count: frames per direction other than 256
  pointer_outside_file,  // frame, pointer, file_size: the frame header starts outside the file
  header_past_end,       // frame, pointer, file_size: the frame header runs past the file's end
  size_not_positive,     // frame (0), width, height: a side of 0 or less
  sheet_too_large,       // frame (0), width, height: 16 x 16 such cells exceed the sheet limits
  size_differs,          // frame, width, height, cell_width, cell_height: not frame 0's size
  offset,                // frame, offset_x, offset_y: a frame offset other than 0, 0
  run_stream_past_end,   // frame: the run stream, read by the length rule, passes the file's end
};

// The check's answer: the first flaw found, and the values that show it.
struct Dc6FontCheck {
  Dc6Flaw flaw = Dc6Flaw::none;
  std::size_t file_size = 0;
  std::int32_t count = 0;
  std::size_t frame = 0;
  std::int32_t pointer = 0;
  std::int32_t width = 0;  // the frame's size
  std::int32_t height = 0;
  std::int32_t cell_width = 0;  // frame 0's size
  std::int32_t cell_height = 0;
  std::int32_t offset_x = 0;
  std::int32_t offset_y = 0;

  bool is_font() const { return flaw == Dc6Flaw::none; }
};

// Whether the image can be drawn as a font: 1 direction, 256 frames of one size with no
// offsets, a size whose sheet of 16 x 16 cells fits the sheet limits (sheet_size_fits), and
// every frame header and run stream inside the file. Gives the cell size on a font; otherwise
// the outputs mean nothing and the answer says why.
Dc6FontCheck check_dc6_font(const Dc6Image& image, std::int32_t& cell_width,
                            std::int32_t& cell_height);

// True when the run stream of `data_length` at `stream`, read by the length rule, lies wholly
// within the `available` bytes that follow its start.
bool dc6_run_stream_fits(const std::uint8_t* stream, std::size_t available,
                         std::int32_t data_length);

// Draws the 256 frames of a font that has passed check_dc6_font onto a new sheet of 16 x 16
// cells of frame 0's size, every pixel 0 before drawing; frame i goes into cell i. Null when
// the sheet cannot be held (see sheet_size_fits; then nothing is allocated) or created.
GlyphSheetPtr dc6_font_to_sheet(const Dc6Image& image);

// Draws one run stream from (cell_left_x, cell_bottom_y) upward, by the length rule. Nothing
// keeps the cursor inside the cell: pixels that fall outside the sheet are dropped. The
// caller has made sure the stream lies within its buffer (check_dc6_font does).
void decode_dc6_frame(const std::uint8_t* stream, GlyphSheet* sheet, std::int32_t data_length,
                      std::int32_t cell_left_x, std::int32_t cell_bottom_y);

#endif  // DEDEVUZ_DC6_DC6_DECODER_H

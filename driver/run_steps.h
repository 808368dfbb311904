// The steps both runs take through the front end: the palette file read, the output's check,
// and the two writers, each of which encodes its output and writes it whole.
#ifndef DEDEVUZ_DRIVER_RUN_STEPS_H
#define DEDEVUZ_DRIVER_RUN_STEPS_H

#include <cstdint>
#include <string>

#include "common/glyph_sheet.h"
#include "driver/conversion.h"
#include "driver/output_name.h"
#include "pcx/pcx_format.h"

// Reads the palette file into `colours`, the colours a sheet made with it carries, saying
// nothing; `name_shown` receives its name as a message shows it. A sheet's palette keeps six
// bits a channel, as the graphics library's palette did: each byte loses its two low bits on
// the way in, and the six left are widened again on the way out (pcx_channel_of).
PaletteRead read_palette(ConversionIo& io, PaletteColours& colours, std::string& name_shown);

// True, with the reason said, when the front end refuses the output `output_name`: it would
// replace the input, another file the run reads, or an output the run has written.
bool refuses_output(ConversionIo& io, const std::string& output_name, Messages& messages);

// Streams the picture of `sheet` in `format` with `colours` to the output `output_name`, in
// pieces (a large sheet is never held whole as a picture), and answers the commit's result:
// failed when the coder reports a failure (memory) or the output cannot be opened, written or
// committed; nothing is written then.
CommitResult write_sheet(ConversionIo& io, const std::string& output_name, SheetFormat format,
                         const GlyphSheet* sheet, const PaletteColours& colours);

// Builds the DC6 font of `sheet`, of 16 x 16 cells of cell_width x cell_height pixels, and
// writes it to the output `output_name`, answering the commit's result: failed when the font
// cannot be built (memory, or a file too large for its offsets) or the output cannot be
// opened, written or committed.
CommitResult write_font(ConversionIo& io, const std::string& output_name, const GlyphSheet* sheet,
                        std::int32_t cell_width, std::int32_t cell_height);

#endif  // DEDEVUZ_DRIVER_RUN_STEPS_H

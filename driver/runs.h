// The two runs, one for each direction, and the steps both take through the front end: the
// palette file read, the output's check, and the two writers.
#ifndef DEDEVUZ_DRIVER_RUNS_H
#define DEDEVUZ_DRIVER_RUNS_H

#include <cstdint>
#include <string>

#include "common/glyph_sheet.h"
#include "driver/conversion.h"
#include "pcx/pcx_format.h"

// DC6 font to glyph sheet, coloured from the palette file: PCX, or PNG with options.png.
int run_font_to_sheet(const std::string& input_name, const ConversionOptions& options,
                      ConversionIo& io, Messages& messages);

// Glyph sheet to DC6 font: a file that begins with the PNG signature is read as a PNG sheet,
// any other as a PCX one. The palette file, when it can be read, brings a colour picture back
// to indices, and shows the sheets whose palette an editor has renumbered (a warning; the font
// keeps the indices all the same). With options.by_colour an indexed sheet (PCX or PNG) is brought
// back to the palette file's indices by the colours its own palette gives them.
int run_sheet_to_font(const std::string& input_name, const ConversionOptions& options,
                      ConversionIo& io, Messages& messages);

// --- The steps both runs take -------------------------------------------------------------
// The palette file read, the output's check, and the two writers, each of which encodes its
// output and writes it whole (driver/conversion.cpp).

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

#endif  // DEDEVUZ_DRIVER_RUNS_H

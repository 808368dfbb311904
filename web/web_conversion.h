// One conversion as the web page's module runs it: what goes in and what comes out, held in
// memory. The C interface (dedevuz_web.h) fills the one and reads the other.
#ifndef DEDEVUZ_WEB_WEB_CONVERSION_H
#define DEDEVUZ_WEB_WEB_CONVERSION_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/glyph_sheet.h"
#include "common/owned_bytes.h"
#include "driver/conversion.h"
#include "pcx/pcx_format.h"

struct WebInput {
  std::string name;          // the file's name, which chooses the direction and the output's name
  OwnedBytes file;           // its bytes, handed to the conversion, which drops them once read
  std::string palette_name;  // as messages quote it
  const std::uint8_t* palette = nullptr;  // null: the palette file cannot be opened
  std::size_t palette_size = 0;
  ConversionOptions options;
};

struct WebResult {
  int status = 1;
  Messages messages;        // the texts of stdout.txt and stderr.txt
  std::string output_name;  // empty when no output was made
  OwnedBytes output;
  // The sheet of a font-to-sheet conversion (its rows one after another), and the colours its
  // picture gives each index as red, green and blue; null otherwise.
  GlyphSheetPtr sheet;
  PaletteColours sheet_colours{};
};

// Runs the conversion of `input` (the run of the command line's convert(), over memory) into
// `result`, which starts out empty.
void convert_for_web(WebInput& input, WebResult& result);

// The options of ConversionOptions that the conversion acts on in this build, as dedevuz_web.h's
// DEDEVUZ_PNG and DEDEVUZ_BY_COLOUR: the page offers only those.
extern const int kWebOptionsActedOn;

#endif  // DEDEVUZ_WEB_WEB_CONVERSION_H

// One conversion as the web page's module runs it: what goes in and what comes out, held in
// memory. The C interface (dedevuz_web.h) fills the one and reads the other.
#ifndef DEDEVUZ_WEB_WEB_CONVERSION_H
#define DEDEVUZ_WEB_WEB_CONVERSION_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/glyph_sheet.h"
#include "common/owned_bytes.h"
#include "driver/conversion.h"
#include "pcx/pcx_format.h"

// A file by its name and bytes: one the page holds beside the input, or an output.
struct WebFile {
  std::string name;
  OwnedBytes bytes;
};

struct WebInput {
  std::string name;          // the file's name, which chooses the direction and the output's name
  OwnedBytes file;           // its bytes, handed to the conversion, which drops them once read
  std::string palette_name;  // as messages quote it
  const std::uint8_t* palette = nullptr;  // null: the palette file cannot be opened
  std::size_t palette_size = 0;
  ConversionOptions options;
  // The files beside the input (a font's width table, a table's text), which the conversion
  // reads by the names it makes for them (find_side_file).
  std::vector<WebFile> side_files;
};

struct WebResult {
  int status = 1;
  Messages messages;  // the texts of stdout.txt and stderr.txt
  // Every output in the order written: the converted file, then the table's text or the
  // table that goes with it; none when nothing was made.
  std::vector<WebFile> outputs;
  // The sheet of a font-to-sheet conversion (its rows one after another), and the colours its
  // picture gives each index as red, green and blue; null otherwise.
  GlyphSheetPtr sheet;
  PaletteColours sheet_colours{};
};

// The side file that a run asking for `name` reads, found as a file system that ignores case
// finds it: the one of exactly that name, else the first whose name differs from it in the case
// of ASCII letters alone; null when there is none.
const WebFile* find_side_file(const std::vector<WebFile>& side_files, const std::string& name);

// Runs the conversion of `input` (the run of the command line's convert(), over memory) into
// `result`, which starts out empty.
void convert_for_web(WebInput& input, WebResult& result);

// The options of ConversionOptions that the conversion acts on in this build, as dedevuz_web.h's
// DEDEVUZ_PNG and DEDEVUZ_BY_COLOUR: the page offers only those.
extern const int kWebOptionsActedOn;

#endif  // DEDEVUZ_WEB_WEB_CONVERSION_H

// One conversion as the web page's module runs it: what goes in and what comes out, held in
// memory. The C interface (dedevuz_web.h) fills the one and reads the other.
#ifndef DEDEVUZ_WEB_WEB_CONVERSION_H
#define DEDEVUZ_WEB_WEB_CONVERSION_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/owned_bytes.h"

struct WebInput {
  std::string name;  // the file's name, which chooses the direction and the output's name
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  std::string palette_name;               // as messages quote it
  const std::uint8_t* palette = nullptr;  // null: the palette file cannot be opened
  std::size_t palette_size = 0;
  bool png = false;
  bool by_colour = false;
};

struct WebResult {
  int status = 1;
  std::string out;  // the texts of stdout.txt and stderr.txt
  std::string err;
  std::string output_name;  // empty when no output was made
  OwnedBytes output;
  // The sheet of a font-to-sheet conversion, indices row by row, and its 256 colours as red,
  // green and blue; 0 x 0 otherwise.
  int sheet_width = 0;
  int sheet_height = 0;
  OwnedBytes sheet_pixels;
  std::uint8_t sheet_colours[768] = {};
};

// Runs the conversion of `input` into `result`, which starts out empty.
void convert_for_web(const WebInput& input, WebResult& result);

// 1 when convert_for_web is the placeholder of stub_conversion.cpp.
extern const int kWebConversionIsStub;

#endif  // DEDEVUZ_WEB_WEB_CONVERSION_H

// What a sheet-to-font run answers to a PNG sheet, worked out the plain way from the tests'
// own decoding of the file (plain_png.h) and the rules for PNG sheets: an indexed picture's
// indices as they stand, and a grey or colour one's pixels through the palette file's colours.
#ifndef DEDEVUZ_TESTS_PNG_SHEET_ANSWER_H
#define DEDEVUZ_TESTS_PNG_SHEET_ANSWER_H

#include <string>

#include "tests/plain_codecs.h"
#include "tests/test_support.h"

struct PngSheetAnswer {
  bool font = false;  // a font is written
  std::string out;    // stdout.txt
  std::string err;    // stderr.txt
  // With a font: its cell size and the sheet's indices, row by row.
  int cell_width = 0;
  int cell_height = 0;
  Bytes indices;
};

// The answer to the PNG `file` named `name` when the palette file gives `colours` (768 bytes,
// all different: the answer says nothing of shared colours). A file that decode_png cannot
// read is "can't open"; whether the program can read a file it decodes (its CRCs, its chunks'
// order, the exact end of its stream) is not judged here.
PngSheetAnswer expected_png_sheet_answer(const std::string& name, const Bytes& file,
                                         const Bytes& colours = default_sheet_colours());

// "can't open NAME (WHY)\n" for a file that cannot be read as a sheet: WHY from its first bytes
// (empty, or no PNG signature: read as a PCX) and a plain check of the signature and IHDR
// (the header refused, or else the rest of the file).
std::string expected_png_refusal(const std::string& name, const Bytes& file);

#endif  // DEDEVUZ_TESTS_PNG_SHEET_ANSWER_H

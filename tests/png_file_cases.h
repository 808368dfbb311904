// PNG files the readers must tell apart, each with what the header check and the reader of its
// kind must answer: sheets and other pictures of every colour type, and hostile files (broken
// CRCs, chunks out of order or cut short, zlib streams cut, overlong or inflating far past the
// picture, indices past the PLTE, sides past the limits, bytes after IEND). One table, used by
// the readers' tests (png_decoder_test.cpp) and written out as the PNG fuzzer's seeds
// (fuzz/corpus/png/, see fuzz_seeds.h).
#ifndef DEDEVUZ_TESTS_PNG_FILE_CASES_H
#define DEDEVUZ_TESTS_PNG_FILE_CASES_H

#include <vector>

#include "pcx/pcx_format.h"
#include "png/png_format.h"
#include "tests/plain_codecs.h"

struct PngFileCase {
  const char* name;  // the seed's file name
  Bytes file;
  PngKind header;  // what check_png_header finds
  // Whether the reader of that kind reads it: read_png_indices gives a bitmap, or
  // map_png_colours through png_case_palette() gives anything but `refused` (a pixel the
  // palette lacks is read whole all the same).
  bool read;
  bool seed = true;  // false for the few that are large (a zlib stream of 64 MiB)
};

// The table, made once.
const std::vector<PngFileCase>& png_file_cases();

// The palette the table's colour pictures are mapped through (the fuzz target's too): entry i
// the grey #iiiiii for i < 240, entry 240 + k the grey of entry k.
const PaletteColours& png_case_palette();

#endif  // DEDEVUZ_TESTS_PNG_FILE_CASES_H

// DC6 files of every kind the font check must tell apart, each with its answer: fonts in
// several cell sizes, fields the check does not read, and hostile files (cut short, pointing
// outside themselves, claiming cells too large for any sheet, and the fonts at a sheet's size
// limits). One table, used by the check's and the decoder's tests (dc6_decoder_test.cpp), by
// the program's runs on each file (hostile_input_test.cpp), and written out as the DC6
// fuzzer's seeds (fuzz/corpus/dc6/, see fuzz_seeds.h).
#ifndef DEDEVUZ_TESTS_DC6_FILE_CASES_H
#define DEDEVUZ_TESTS_DC6_FILE_CASES_H

#include <cstdint>
#include <vector>

#include "tests/plain_codecs.h"

enum class Dc6Answer {
  refused,    // check_dc6_font refuses it: not a font
  too_large,  // refused for its cell size alone: a sheet of its cells cannot be held
              // (sheet_size_fits is false), and the decoder refuses it too
  drawn,      // a font whose sheet is drawn
};

struct Dc6FileCase {
  const char* name;  // the seed's file name; a run names the file <name>.dc6
  Bytes file;
  Dc6Answer answer;
  std::int32_t cell_width = 0;  // the check's answer, for a font
  std::int32_t cell_height = 0;
  bool huge_sheet = false;  // a font whose sheet fits but takes a quarter of a GiB: checked,
                            // never drawn or run
  const char* reason = "";  // refused: why, as the run says it in parentheses
};

// 256 frames of 4 x 2, each with a small stream of its own (the table's font_4x2).
Bytes font_4x2();

// The table, made once (the fonts among them are coded with the graphics library started).
const std::vector<Dc6FileCase>& dc6_file_cases();

#endif  // DEDEVUZ_TESTS_DC6_FILE_CASES_H

// PCX files of every kind the reader must tell apart, each with the form it must find:
// sheets and other pictures in every form of palette indices, colour pictures, and hostile
// files (claiming huge pictures, cut short, with runs across line ends or into the palette).
// One table, used by the reader's tests (pcx_decoder_test.cpp), by the program's runs on
// each file (hostile_input_test.cpp), and written out as the PCX fuzzer's seeds
// (fuzz/corpus/pcx/, see fuzz_seeds.h).
#ifndef DEDEVUZ_TESTS_PCX_FILE_CASES_H
#define DEDEVUZ_TESTS_PCX_FILE_CASES_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pcx/pcx_decoder.h"
#include "tests/plain_codecs.h"

struct PcxFileCase {
  const char* name;  // the seed's file name; a run names the file <name>.pcx
  Bytes file;
  PcxKind kind;   // what read_pcx_picture answers
  int width = 0;  // the picture's size, when not refused
  int height = 0;
  bool large = false;       // about a megabyte, with a picture to match: checked only, never run
                            // or given to a fuzzer
  Bytes pixels = {};        // when not empty, the indices the picture was made from (row by row)
  const char* reason = "";  // refused: why, as the run says it in parentheses
};

// The table, made once.
const std::vector<PcxFileCase>& pcx_file_cases();

// A form of palette indices the program reads, as bits per plane and planes.
struct IndexForm {
  int bits;
  int planes;
};
// Every one of them.
extern const IndexForm kIndexForms[7];

// Glyph-like pixels (see random_pixels) cut to the indices of the form.
Bytes pixels_for_form(const IndexForm& form, std::size_t count, std::uint32_t seed,
                      int background_percent);

#endif  // DEDEVUZ_TESTS_PCX_FILE_CASES_H

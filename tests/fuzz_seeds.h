// The seed corpora the fuzz targets start from, fuzz/corpus/<kind>/: for "dc6", "pcx" and
// "png" the files of the DC6, PCX and PNG tables (dc6_file_cases.h, pcx_file_cases.h,
// png_file_cases.h; not the large ones), for "round_trip" inputs that shape sheets of a few
// cell sizes (see round_trip_path), for "tbl" and "tbl_text" width tables and their texts
// (tbl_tables.h). The files in the tree are written by write_fuzz_seeds, and
// FuzzSeeds.AreTheFilesTheTablesMake keeps them equal to these.
#ifndef DEDEVUZ_TESTS_FUZZ_SEEDS_H
#define DEDEVUZ_TESTS_FUZZ_SEEDS_H

#include <string>
#include <vector>

#include "tests/plain_codecs.h"

struct SeedFile {
  std::string name;
  Bytes bytes;
};

extern const char* const kSeedKinds[6];  // "dc6", "pcx", "png", "round_trip", "tbl", "tbl_text"

// The seeds of one kind (the graphics library must have been started).
std::vector<SeedFile> fuzz_seeds(const std::string& kind);

#endif  // DEDEVUZ_TESTS_FUZZ_SEEDS_H

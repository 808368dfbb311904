// Writes the fuzzers' seed corpora (see fuzz_seeds.h) into DIR/dc6, DIR/pcx, DIR/png,
// DIR/round_trip, DIR/tbl and DIR/tbl_text, each left holding exactly its seeds:
//   build/tests/write_fuzz_seeds fuzz/corpus
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "pcx/pcx_library.h"
#include "tests/fuzz_seeds.h"
#include "tests/test_support.h"

// Takes each seed kind in turn: its seeds are generated, written, read back and compared, and then
// the folder is cleared of other names. The first failure ends the run with status 1, leaving
// later kinds untouched.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  if (!start_graphics_library()) return 1;
  for (const char* kind : kSeedKinds) {
    const std::string folder = std::string(argv[1]) + "/" + kind;
    // Makes one level only, so DIR must already exist; a folder left by an earlier run is reused.
    mkdir(folder.c_str(), 0755);
    std::set<std::string> names;
    const std::vector<SeedFile> seeds = fuzz_seeds(kind);
    for (const SeedFile& seed : seeds) {
      write_file(folder + "/" + seed.name, seed.bytes);
      if (read_file(folder + "/" + seed.name) != seed.bytes) {
        std::fprintf(stderr, "can't write %s/%s\n", folder.c_str(), seed.name.c_str());
        return 1;
      }
      // A repeated name would pass the read-back while overwriting the earlier seed, so the set
      // catches it.
      if (!names.insert(seed.name).second) {
        std::fprintf(stderr, "two seeds named %s/%s\n", folder.c_str(), seed.name.c_str());
        return 1;
      }
    }
    // Deletes only once names is complete, so a failed seed returns before anything here is
    // removed.
    for (const std::string& name : list_dir(folder)) {
      if (names.count(name) == 0) unlink((folder + "/" + name).c_str());
    }
    std::printf("%s: %zu seeds\n", folder.c_str(), names.size());
  }
  return 0;
}

// The fuzz targets' inputs: every input a fuzzer kept, and every seed, passes the target's
// path (fuzz/fuzz_paths.h); the seeds in the tree are the ones the tables make. Under the
// sanitizer build any read or write outside a buffer here is a failure too.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "fuzz/fuzz_paths.h"
#include "tests/fuzz_seeds.h"
#include "tests/test_support.h"

namespace {

const std::string kCorpus = DEDEVUZ_SOURCE_DIR "/fuzz/corpus/";

struct KeptInputs {
  const char* kind;
  const char* (*path)(const std::uint8_t*, std::size_t);
};

const KeptInputs kKeptInputs[] = {
    {"dc6", dc6_font_path},
    {"pcx", pcx_sheet_path},
    {"round_trip", round_trip_path},
};

// Findings live in tests/crashers/<kind>/ (none may be there yet); the seeds the fuzzers start
// from, crafted cases among them, in fuzz/corpus/<kind>/.
TEST(KeptFuzzInputs, PassTheirPathsWithoutFault) {
  for (const KeptInputs& k : kKeptInputs) {
    for (const std::string& folder :
         {std::string(DEDEVUZ_SOURCE_DIR) + "/tests/crashers/" + k.kind, kCorpus + k.kind}) {
      for (const std::string& name : list_dir(folder)) {
        const std::string path = folder + "/" + name;
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        SCOPED_TRACE(path);
        const Bytes input = read_file(path);
        const char* broken = k.path(input.data(), input.size());
        EXPECT_EQ(broken, nullptr) << broken;
      }
    }
  }
}

TEST(FuzzSeeds, AreTheFilesTheTablesMake) {
  // When this fails after a table changed: build/tests/write_fuzz_seeds fuzz/corpus
  for (const char* kind : kSeedKinds) {
    SCOPED_TRACE(kind);
    std::vector<std::string> names;
    for (const SeedFile& seed : fuzz_seeds(kind)) {
      SCOPED_TRACE(seed.name);
      names.push_back(seed.name);
      EXPECT_TRUE(read_file(kCorpus + kind + "/" + seed.name) == seed.bytes);
    }
    std::sort(names.begin(), names.end());
    EXPECT_TRUE(std::adjacent_find(names.begin(), names.end()) == names.end())
        << "two seeds of one name";
    EXPECT_EQ(list_dir(kCorpus + kind), names);
  }
}

}  // namespace

// The fuzz targets' inputs: every input a fuzzer kept, and every seed, passes the target's
// path (fuzz/fuzz_paths.h); the seeds in the tree are the ones the tables make. Under the
// sanitizer build any read or write outside a buffer here is a failure too.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_paths.h"
#include "tests/fuzz_seeds.h"
#include "tests/test_support.h"

namespace {

const std::string kCorpus = DEDEVUZ_SOURCE_DIR "/fuzz/corpus/";

struct FuzzPath {
  const char* kind;
  const char* (*path)(const std::uint8_t*, std::size_t);
};

const FuzzPath kFuzzPaths[] = {
    {"dc6", dc6_font_path},          {"pcx", pcx_sheet_path},   {"png", png_sheet_path},
    {"round_trip", round_trip_path}, {"tbl", width_table_path}, {"tbl_text", width_table_text_path},
};

bool is_directory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The seeds the fuzzers start from, crafted cases among them, are in fuzz/corpus/<kind>/; the
// inputs with which a fuzzer once found a fault in tests/crashers/<kind>/, a folder made with
// its first finding (see the README there). Every folder of tests/crashers names a kind.
TEST(KeptFuzzInputs, PassTheirPathsWithoutFault) {
  const std::string crashers = DEDEVUZ_SOURCE_DIR "/tests/crashers/";
  std::vector<std::pair<std::string, const FuzzPath*>> folders;
  for (const FuzzPath& p : kFuzzPaths) folders.emplace_back(kCorpus + p.kind, &p);
  for (const std::string& name : list_dir(crashers)) {
    if (!is_directory(crashers + name)) continue;
    const auto p = std::find_if(std::begin(kFuzzPaths), std::end(kFuzzPaths),
                                [&](const FuzzPath& f) { return name == f.kind; });
    EXPECT_NE(p, std::end(kFuzzPaths)) << "tests/crashers/" << name << " names no fuzz target";
    if (p != std::end(kFuzzPaths)) folders.emplace_back(crashers + name, p);
  }
  for (const auto& folder : folders) {
    for (const std::string& name : list_dir(folder.first)) {
      const std::string path = folder.first + "/" + name;
      struct stat info;
      if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
      SCOPED_TRACE(path);
      const Bytes input = read_file(path);
      const char* broken = folder.second->path(input.data(), input.size());
      EXPECT_EQ(broken, nullptr) << broken;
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

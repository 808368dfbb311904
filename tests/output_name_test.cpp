// Which direction a name selects, and the output name made from it.
#include "driver/output_name.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace {

TEST(NamesDc6Font, FindsTheExtensionAnywhereInAnyCase) {
  const struct {
    const char* name;
    bool font;
  } cases[] = {
      {"font.dc6", true},  {"FONT.DC6", true},  {"x.Dc6", true},     {"a.dc6.bak", true},
      {"dir.dc6/x", true}, {"font.pcx", false}, {"x.bmp", false},    {"dc6", false},
      {".dc", false},      {"", false},         {"font.dc7", false}, {"fontdc6", false},
  };
  for (const auto& c : cases) EXPECT_EQ(names_dc6_font(c.name), c.font) << c.name;
}

TEST(MakeOutputName, ReplacesTheLastFourCharactersOfTheFileName) {
  const struct {
    const char* input;
    const char* extension;
    const char* output;
  } cases[] = {
      {"font.pcx", ".dc6", "font.dc6"},
      {"FONT.PCX", ".dc6", "FONT.dc6"},  // the name keeps its case
      {"x.bmp", ".dc6", "x.dc6"},
      {"sheet", ".dc6", "s.dc6"},
      {"font.dc6", ".pcx", "font.pcx"},
      {"a.dc6.bak", ".pcx", "a.dc6.pcx"},
      {"dir/sub/font.pcx", ".dc6", "dir/sub/font.dc6"},
      {"abcd", ".dc6", ".dc6"},
      {"ab", ".dc6", "ab.dc6"},            // shorter names get the extension appended
      {"dir/abc", ".dc6", "dir/abc.dc6"},  // not written into the directory's name
      {"long.directory/x", ".dc6", "long.directory/x.dc6"},
      {"", ".dc6", ".dc6"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(make_output_name(c.input, c.extension), c.output) << c.input;
}

}  // namespace

// Which direction a name selects, and the output name made from it.
#include <gtest/gtest.h>

#include "driver/conversion.h"
#include "tests/test_support.h"

namespace {

TEST(NamesDc6Font, FindsTheExtensionAnywhereInTheFileNameInAnyCase) {
  const struct {
    const char* name;
    bool font;
  } cases[] = {
      {"font.dc6", true},
      {"FONT.DC6", true},
      {"x.Dc6", true},
      {"a.dc6.bak", true},
      {"font.pcx", false},
      {"x.bmp", false},
      {"dc6", false},
      {".dc", false},
      {"", false},
      {"font.dc7", false},
      {"fontdc6", false},
      // A directory's name does not decide the direction.
      {"dir.dc6/x", false},
      {"game.dc6-mods/font16.pcx", false},
      {"a.dc6/b.dc6", true},
      {"dir/.dc6", true},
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
      // The extension takes the case of the characters it replaces: upper case when they hold
      // an upper-case letter and no lower-case one; the rest of the name keeps its case.
      {"FONT.PCX", ".dc6", "FONT.DC6"},
      {"FONT16.DC6", ".pcx", "FONT16.PCX"},
      {"Font.Dc6", ".pcx", "Font.pcx"},
      {"font.PCX", ".dc6", "font.DC6"},
      {"FONT.pcx", ".dc6", "FONT.dc6"},
      {"SHEET", ".dc6", "S.DC6"},
      {"AB", ".dc6", "AB.DC6"},
      {"A1", ".dc6", "A1.DC6"},
      {"X.1234", ".dc6", "X..dc6"},  // no letter among them: lower case
      {"DIR/ab", ".dc6", "DIR/ab.dc6"},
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

TEST(MakeOutputName, CountsCodePointsInUtf8NamesAndBytesInOthers) {
  // A character of UTF-8 is never cut in two: that would leave a name that is not UTF-8
  // (refused by exFAT, shown garbled elsewhere).
  const struct {
    const char* input;
    const char* output;
  } cases[] = {
      {"ab\u00e9", "ab\u00e9.dc6"},  // three characters: short, whatever its four bytes
      {"font\u00e9", "f.dc6"},
      {"\u00e9abc", ".dc6"},
      {"\u00e9", "\u00e9.dc6"},
      {"dir/font\u00e9", "dir/f.dc6"},
      {"sch\u00f6n.pcx", "sch\u00f6n.dc6"},
      {"\u4e2d\u6587\u5b57\u4f53.pcx", "\u4e2d\u6587\u5b57\u4f53.dc6"},
      {"\u4e2d\u6587\u5b57\u4f53", ".dc6"},
      {"a\U0001F600b", "a\U0001F600b.dc6"},
      {"x.p\U0001F600x", "x.dc6"},
      // Only ASCII letters have a case here.
      {"FONT\u00c9", "F.DC6"},
      {"font\u00c9", "f.dc6"},
      {"AB\u00c9", "AB\u00c9.DC6"},
      {"\u00c9\u00c8\u00ca\u00cb", ".dc6"},
      // Not UTF-8: four bytes, as before.
      {"fo\xe9", "fo\xe9.dc6"},  // Latin-1
      {"font\xe9", "f.dc6"},
      {"ab\xc3", "ab\xc3.dc6"},  // a character cut short
      {"\xc3\xa9"
       "abc\xff",
       "\xc3\xa9.dc6"},
      {"\xc0\xaf"
       "abc",
       "\xc0.dc6"},  // an overlong '/'
      {"\xed\xa0\x80"
       "abc",
       "\xed\xa0.dc6"},  // a surrogate
      {"\xf4\x90\x80\x80"
       "abc",
       "\xf4\x90\x80.dc6"},  // beyond U+10FFFF
      // Only the file-name part is looked at.
      {"\xff/ab\u00e9", "\xff/ab\u00e9.dc6"},
  };
  for (const auto& c : cases) EXPECT_EQ(make_output_name(c.input, ".dc6"), c.output) << c.input;
}

}  // namespace

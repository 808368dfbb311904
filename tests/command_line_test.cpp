// How a Windows command line and a response file split into words (the C runtime's rules).
#include "system/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

TEST(SplitCommandWords, FollowsTheCRuntimesRules) {
  const struct {
    const char* line;
    Words words;
  } cases[] = {
      {"dedevuz font.dc6", {"dedevuz", "font.dc6"}},
      {"dedevuz  \t font.dc6  ", {"dedevuz", "font.dc6"}},
      {"dedevuz", {"dedevuz"}},
      {"", {""}},
      // Quotes group words, and may stand inside one.
      {"dedevuz \"my font.dc6\"", {"dedevuz", "my font.dc6"}},
      {"dedevuz my\" \"font.dc6", {"dedevuz", "my font.dc6"}},
      {"dedevuz \"\"", {"dedevuz", ""}},
      {"dedevuz \"unclosed quote", {"dedevuz", "unclosed quote"}},
      {"dedevuz \"a\"\"b\"", {"dedevuz", "a\"b"}},  // "" inside quotes: one quote
      // Backslashes count only before a quote.
      {"dedevuz C:\\fonts\\a.dc6", {"dedevuz", "C:\\fonts\\a.dc6"}},
      {"dedevuz \"C:\\my fonts\\\\\"", {"dedevuz", "C:\\my fonts\\"}},
      {"dedevuz a\\\\\\\"b", {"dedevuz", "a\\\"b"}},
      {"dedevuz a\\\\\\\\\"b c\"", {"dedevuz", "a\\\\b c"}},
      {"dedevuz a\\\"b", {"dedevuz", "a\"b"}},
      // The program's name: quotes group it, backslashes are plain characters there.
      {"\"C:\\Program Files\\dedevuz.exe\" x.pcx", {"C:\\Program Files\\dedevuz.exe", "x.pcx"}},
      {"C:\\tools\\dedevuz.exe\\\"a b", {"C:\\tools\\dedevuz.exe\\a b"}},
      // Wildcards and "@" are the start-up's business, not the splitting's.
      {"dedevuz *.dc6 @list", {"dedevuz", "*.dc6", "@list"}},
      // UTF-8 passes through.
      {"dedevuz \"\xC3\xA9t\xC3\xA9 \xE5\xAD\x97.dc6\"",
       {"dedevuz", "\xC3\xA9t\xC3\xA9 \xE5\xAD\x97.dc6"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(split_command_words(c.line, WordSource::command_line), c.words) << c.line;
  }
}

TEST(SplitCommandWords, AResponseFileHasNoProgramNameAndLineEndsSeparate) {
  EXPECT_EQ(split_command_words("font.dc6\r\n\"my sheet.pcx\"\n\n", WordSource::response_file),
            (Words{"font.dc6", "my sheet.pcx"}));
  EXPECT_EQ(split_command_words("\"C:\\a b\\x.dc6\"", WordSource::response_file),
            (Words{"C:\\a b\\x.dc6"}));
  EXPECT_EQ(split_command_words("\"two\nlines\"", WordSource::response_file),
            (Words{"two\nlines"}));
  EXPECT_EQ(split_command_words(" \r\n", WordSource::response_file), Words{});
}

TEST(HasWildcard, IsAStarOrAQuestionMark) {
  EXPECT_TRUE(has_wildcard("*.dc6"));
  EXPECT_TRUE(has_wildcard("font?.pcx"));
  EXPECT_FALSE(has_wildcard("font[1].pcx"));
  EXPECT_FALSE(has_wildcard("@list"));
}

}  // namespace

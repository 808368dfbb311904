// How a Windows command line and a response file split into words (the C runtime's rules), and
// which response files are text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/process.h"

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

// UTF-16 little-endian bytes of `text` (ASCII and two-byte UTF-8 characters), after a mark.
std::string utf16le(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

TEST(ResponseFileText, IsUtf8OrUtf16WithItsMark) {
  const struct {
    const char* what;
    std::string bytes;
    bool text;
    std::string utf8;
  } cases[] = {
      {"UTF-8", "font.dc6\r\n\"my \xC3\xA9t\xC3\xA9.pcx\"\r\n", true,
       "font.dc6\r\n\"my \xC3\xA9t\xC3\xA9.pcx\"\r\n"},
      {"UTF-8 after its mark",
       "\xEF\xBB\xBF"
       "font.dc6",
       true, "font.dc6"},
      {"empty", "", true, ""},
      // PowerShell 5: `"font.dc6" > list.txt`.
      {"UTF-16, little-endian", utf16le(u"font.dc6\r\n"), true, "font.dc6\r\n"},
      {"UTF-16 beyond ASCII and beyond the BMP", utf16le(u"\u00E9\u5B57\U0001F600.dc6"), true,
       "\xC3\xA9\xE5\xAD\x97\xF0\x9F\x98\x80.dc6"},
      {"UTF-16, big-endian", std::string("\xFE\xFF\0a\0.\0d", 8), true, "a.d"},
      {"UTF-16 of an odd length", utf16le(u"ab") + "c", false, ""},
      {"UTF-16 with a lone surrogate", utf16le(u"a") + std::string("\x00\xD8", 2), false, ""},
      {"UTF-16 with a NUL", utf16le(std::u16string(u"a\0b", 3)), false, ""},
      {"UTF-16 without its mark is no UTF-8", std::string("a\0b\0", 4), false, ""},
      {"a NUL byte", std::string("font\0.dc6", 9), false, ""},
      {"an invalid sequence", "font\xFF.dc6", false, ""},
      {"an overlong form", "\xC0\xAF", false, ""},
      {"a surrogate in UTF-8", "\xED\xA0\x80", false, ""},
      {"a character cut short", "ab\xE5\xAD", false, ""},
      {"a PCX picture", std::string("\x0A\x05\x01\x08\0\0", 6), false, ""},
  };
  for (const auto& c : cases) {
    std::string text = "unchanged";
    EXPECT_EQ(response_file_text(c.bytes, text), c.text) << c.what;
    if (c.text) {
      EXPECT_EQ(text, c.utf8) << c.what;
    }
  }
}

TEST(HasWildcard, IsAStarOrAQuestionMark) {
  EXPECT_TRUE(has_wildcard("*.dc6"));
  EXPECT_TRUE(has_wildcard("font?.pcx"));
  EXPECT_FALSE(has_wildcard("font[1].pcx"));
  EXPECT_FALSE(has_wildcard("@list"));
}

}  // namespace

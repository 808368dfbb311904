// What the program has of its process, the parts that are the same on every system: a command
// line split into words, a response file's text, whether the console closes with the run.
#include "system/process.h"

#include <cstdint>
#include <utility>

// --- Arguments ----------------------------------------------------------------------------

namespace {

bool is_blank(char c, WordSource source) {
  return c == ' ' || c == '\t' || (source == WordSource::response_file && (c == '\r' || c == '\n'));
}

// The program's name: quotes group, and backslashes are plain characters in it.
std::size_t take_program_name(const std::string& text, std::vector<std::string>& words) {
  std::size_t i = 0;
  std::string name;
  bool quoted = false;
  while (i < text.size() && (quoted || !is_blank(text[i], WordSource::command_line))) {
    if (text[i] == '"') {
      quoted = !quoted;
    } else {
      name += text[i];
    }
    ++i;
  }
  words.push_back(name);
  return i;
}

}  // namespace

std::vector<std::string> split_command_words(const std::string& text, WordSource source) {
  std::vector<std::string> words;
  std::size_t i = 0;
  if (source == WordSource::command_line) i = take_program_name(text, words);
  for (;;) {
    while (i < text.size() && is_blank(text[i], source)) ++i;
    if (i >= text.size()) break;
    std::string word;
    bool quoted = false;
    while (i < text.size() && (quoted || !is_blank(text[i], source))) {
      if (text[i] == '\\') {
        std::size_t backslashes = 0;
        while (i < text.size() && text[i] == '\\') ++backslashes, ++i;
        if (i < text.size() && text[i] == '"') {
          word.append(backslashes / 2, '\\');
          if (backslashes % 2 == 1) {
            word += '"';
            ++i;
          }
        } else {
          word.append(backslashes, '\\');
        }
      } else if (text[i] == '"') {
        if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
          word += '"';  // "" inside a quoted part
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        word += text[i++];
      }
    }
    words.push_back(word);
  }
  return words;
}

bool has_wildcard(const std::string& word) { return word.find_first_of("*?") != std::string::npos; }

namespace {

void append_utf8(std::uint32_t code_point, std::string& out) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | code_point >> 6);
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | code_point >> 12);
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code_point >> 18);
    out += static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

// True when `text` is UTF-8 of characters other than NUL: no overlong form, no surrogate,
// nothing beyond U+10FFFF.
bool is_utf8_text(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead == 0) return false;
    std::size_t length = 1;
    std::uint32_t code_point = lead;
    std::uint32_t smallest = 0;
    if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code_point = lead & 0x07u;
      smallest = 0x10000;
    } else if (lead >= 0xE0) {
      length = 3;
      code_point = lead & 0x0Fu;
      smallest = 0x800;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code_point = lead & 0x1Fu;
      smallest = 0x80;
    } else if (lead >= 0x80) {
      return false;  // a continuation byte, 0xC0, 0xC1 or 0xF5 and beyond
    }
    if (length > text.size() - i) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code_point = code_point << 6 | (next & 0x3Fu);
    }
    if (code_point < smallest || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

// The UTF-16 `bytes` (no byte order mark), little- or big-endian, in UTF-8; false when they
// are no text.
bool utf8_from_utf16(const std::string& bytes, bool little_endian, std::string& text) {
  if (bytes.size() % 2 != 0) return false;
  const auto unit_at = [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<std::uint32_t>(little_endian ? second << 8 | first : first << 8 | second);
  };
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    std::uint32_t unit = unit_at(i);
    if (unit == 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {  // the first of a surrogate pair
      if (i + 2 >= bytes.size()) return false;
      const std::uint32_t low = unit_at(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    append_utf8(unit, out);
  }
  text = std::move(out);
  return true;
}

}  // namespace

bool response_file_text(const std::string& bytes, std::string& text) {
  if (bytes.compare(0, 2, "\xFF\xFE") == 0) return utf8_from_utf16(bytes.substr(2), true, text);
  if (bytes.compare(0, 2, "\xFE\xFF") == 0) return utf8_from_utf16(bytes.substr(2), false, text);
  const std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  if (!is_utf8_text(bytes.substr(start))) return false;
  text = bytes.substr(start);
  return true;
}

// --- The console window -------------------------------------------------------------------

bool console_closes_with_run(const ConsoleStart& start) {
  return start.console_processes == 1 && start.input == StreamKind::console &&
         start.output == StreamKind::console && start.error == StreamKind::console &&
         start.has_parent;
}

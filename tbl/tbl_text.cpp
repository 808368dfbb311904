// The text form of a width table: written from a table, and read back.
#include "tbl/tbl_text.h"

#include <cstdio>

#include "tbl/tbl_decoder.h"

namespace {

// --- Writing -------------------------------------------------------------------------------

constexpr const char* kTextIntroduction =
    "# Width table: how far text moves after each glyph of the font, and the frame that draws\n"
    "# it. Edit it in any text editor and convert the sheet back to a font: the table beside\n"
    "# the font is then rewritten with the values changed here, every other byte kept.\n"
    "# A '#' begins a comment, at the start of a line or after a line's values.\n"
    "#\n"
    "# version      always 1\n"
    "# records      how many record lines follow, numbered from 0\n"
    "# line-height  1 to 255: the pixels from one line of text to the next\n"
    "# unknown      header bytes 6, 7 and 11 in hex, not known to be read\n";

// Goes between the header lines and the records. Each line must start with '#' for the reader to
// pass over it. The titles in the last line stand over the columns that width_table_text prints,
// so a change to its field widths has to be made here too.
constexpr const char* kRecordIntroduction =
    "#\n"
    "# index    the record's place in the table\n"
    "# code     the character code it describes; then its character in quotes where it is\n"
    "#          printable, shown only (never read back)\n"
    "# width    0 to 255: how far the pen moves right after the glyph; or auto: the last\n"
    "#          column of ink in the frame's cell, plus one\n"
    "# height   0 to 255: the line height in known tables\n"
    "# frame    0 to 255: the font's frame drawn for the code\n"
    "# unknown  record bytes +2 +5 +6 +7 +10 +11 +12 +13 in hex, not known to be read; they\n"
    "#          may be left out (then kept as they are, or 00 01 00 00 00 00 00 00 in a new\n"
    "#          record)\n"
    "#\n"
    "# index  code        width  height  frame  unknown\n";

// Puts a space between bytes but none before the first or after the last, so callers add their own
// separators around the group.
void append_hex_bytes(std::string& out, const std::uint8_t* bytes, std::size_t count) {
  char hex[4];
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
    if (i != 0) out += ' ';
    out += hex;
  }
}

// The character of a code, quoted, where it shows as itself and reads back unambiguously:
// the visible characters of ASCII and of Latin-1 (no space, no-break space or soft hyphen).
// Three columns wide either way.
std::string shown_character(std::uint16_t code) {
  const bool visible =
      (code >= 0x21 && code <= 0x7E) || (code >= 0xA1 && code <= 0xFF && code != 0xAD);
  // Blanks keep the columns in line, and the reader skips them as it looks for the width.
  if (!visible) return "   ";
  std::string shown = "'";
  if (code < 0x80) {
    shown += static_cast<char>(code);
  } else {
    // Codes from 0x80 up take two bytes in UTF-8: 0xE9 becomes 0xC0 | 3 = 0xC3, then 0x80 | 0x29 =
    // 0xA9.
    shown += static_cast<char>(0xC0 | code >> 6);
    shown += static_cast<char>(0x80 | (code & 0x3F));
  }
  shown += '\'';
  return shown;
}

// --- Reading -------------------------------------------------------------------------------

constexpr std::int64_t kNumberCeiling = 1000000000000;  // larger numbers read as this

// '\r' counts as a blank because lines are split at '\n' alone: a line ending in "\r\n" still has
// its '\r', which is then dropped like a space.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only `a` is lowered, so `b` must be given in lower case: "AUTO" matches "auto", but nothing
// would match a `b` of "Auto".
bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (x != b[i]) return false;
  }
  return true;
}

// A piece of the text fit to be quoted in a message: at most 24 bytes, printable ASCII kept,
// every other byte as \xHH.
std::string excerpt(std::string_view text) {
  // Counts bytes of the text, not characters shown: 24 bytes that all need \xHH come out as 96
  // characters.
  constexpr std::size_t kMostShown = 24;
  std::string shown;
  const std::size_t n = text.size() < kMostShown ? text.size() : kMostShown;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  if (n < text.size()) shown += "...";
  return shown;
}

// Digits only, read as a number (capped at kNumberCeiling); false for anything else.
bool parse_number(std::string_view token, std::int64_t& value) {
  if (token.empty()) return false;
  value = 0;
  for (char c : token) {
    if (!is_digit(c)) return false;
    // Growth stops at the ceiling, so the sum stays below ten times it and can't overflow however
    // long the token is. The digits after that are still checked, so a long number with a letter
    // at its end is refused all the same.
    if (value < kNumberCeiling) value = value * 10 + (c - '0');
  }
  if (value > kNumberCeiling) value = kNumberCeiling;
  return true;
}

// U+ (or u+) and hex digits (capped at kNumberCeiling); false for anything else.
bool parse_code(std::string_view token, std::int64_t& value) {
  // At least one digit must follow the '+', and their number is free: U+41 and U+0041 both give
  // 65. The length is tested first because the other tests index the token.
  if (token.size() < 3 || (token[0] != 'U' && token[0] != 'u') || token[1] != '+') return false;
  value = 0;
  for (std::size_t i = 2; i < token.size(); ++i) {
    const int digit = hex_value(token[i]);
    if (digit < 0) return false;
    if (value < kNumberCeiling) value = value * 16 + digit;
  }
  if (value > kNumberCeiling) value = kNumberCeiling;
  return true;
}

// Exactly two digits, so "1" and "001" are both refused; `value` is written only on success.
bool parse_hex_byte(std::string_view token, std::uint8_t& value) {
  if (token.size() != 2 || hex_value(token[0]) < 0 || hex_value(token[1]) < 0) return false;
  value = static_cast<std::uint8_t>(hex_value(token[0]) * 16 + hex_value(token[1]));
  return true;
}

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0.
std::size_t utf8_length(std::string_view s) {
  if (s.empty()) return 0;
  const auto lead = static_cast<unsigned char>(s[0]);
  std::size_t length = 0;
  if (lead < 0x80) return 1;
  // 0x80 to 0xBF can't begin a sequence, 0xC0 and 0xC1 could begin only overlong ones, and leads
  // above 0xF4 would pass U+10FFFF; all of these give 0.
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  else
    return 0;
  // Must come before the loop, which reads up to s[length - 1].
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// One line of the text, read a token at a time.
struct LineScanner {
  // A view into the caller's text, as are the pieces that token() and rest() return: they hold
  // only as long as that text does.
  std::string_view line;
  std::size_t pos = 0;

  void skip_blanks() {
    while (pos < line.size() && is_blank(line[pos])) ++pos;
  }
  // True when nothing but blanks, and maybe a comment, is left.
  bool at_end() {
    skip_blanks();
    // A '#' counts as a comment only where a token would begin. token() runs on to the next blank,
    // so "12#x" is a single token and is refused as a number.
    return pos == line.size() || line[pos] == '#';
  }
  char peek() {
    skip_blanks();
    return pos < line.size() ? line[pos] : '\0';
  }
  // The next run of characters up to a blank (the caller has made sure one is there).
  std::string_view token() {
    skip_blanks();
    const std::size_t start = pos;
    while (pos < line.size() && !is_blank(line[pos])) ++pos;
    return line.substr(start, pos - start);
  }
  // What is left, blanks at the end dropped.
  std::string_view rest() {
    skip_blanks();
    std::size_t end = line.size();
    while (end > pos && is_blank(line[end - 1])) --end;
    return line.substr(pos, end - pos);
  }
};

// The number of the line being read and the error that stopped the reading. The checks fill
// `error` and return false, so a caller can return their result directly; read_width_table_text
// stops at the first false, which is why one error is enough.
struct LineReader {
  int line_number = 0;
  WidthTableTextError error;

  bool fail(WidthTableTextIssue issue, const char* field, std::string_view found = {}) {
    error.issue = issue;
    error.line = line_number;
    error.field = field;
    error.found = excerpt(found);
    return false;
  }

  // `found` shows the token as it was written, while `value` is the parsed number and may be
  // capped: twenty nines are reported with a value of 1000000000000.
  bool out_of_range(const char* field, std::string_view found, std::int64_t value, std::int64_t low,
                    std::int64_t limit) {
    fail(WidthTableTextIssue::out_of_range, field, found);
    error.value = value;
    error.low = low;
    error.limit = limit;
    return false;
  }

  // A number from `low` to `limit` as the next token.
  bool number(LineScanner& scan, const char* field, std::int64_t low, std::int64_t limit,
              std::int64_t& value) {
    // Tested before token(), which needs something to read. A comment in the value's place counts
    // as a missing value.
    if (scan.at_end()) return fail(WidthTableTextIssue::value_missing, field);
    const std::string_view token = scan.token();
    if (!parse_number(token, value))
      return fail(WidthTableTextIssue::value_malformed, field, token);
    if (value < low || value > limit) return out_of_range(field, token, value, low, limit);
    return true;
  }

  // Bytes in hex up to the end of the line: exactly `wanted`, or none when `optional`.
  bool hex_bytes(LineScanner& scan, std::uint8_t* bytes, std::size_t wanted, bool optional,
                 bool& given) {
    std::size_t count = 0;
    while (!scan.at_end()) {
      const std::string_view token = scan.token();
      std::uint8_t byte = 0;
      if (!parse_hex_byte(token, byte))
        return fail(WidthTableTextIssue::value_malformed, "unknown", token);
      // Bytes past `wanted` are counted but not stored, since the caller's array has no room for
      // them. Five bytes on the header's `unknown` line are reported as value 5, limit 3.
      if (count < wanted) bytes[count] = byte;
      ++count;
    }
    given = count != 0;
    if (count == wanted || (optional && count == 0)) return true;
    fail(WidthTableTextIssue::byte_count, "unknown");
    error.value = static_cast<std::int64_t>(count);
    error.limit = static_cast<std::int64_t>(wanted);
    return false;
  }

  // Only header lines need this: a record line ends with hex_bytes, which already reads to the
  // end.
  bool end_of_line(LineScanner& scan) {
    if (scan.at_end()) return true;
    return fail(WidthTableTextIssue::extra_text, "", scan.rest());
  }
};

// A record waiting to be placed. Its index can't be held against the count while reading, as the
// `records` line may stand below the record lines.
struct RecordLine {
  int index = 0;
  WidthTableTextRecord record;
};

// index code ['c'] width height frame [8 unknown bytes]
bool read_record_line(LineReader& reader, LineScanner& scan, RecordLine& out) {
  std::int64_t value = 0;
  // Held only to the format's own maximum here; place_records compares it with the table's count.
  if (!reader.number(scan, "index", 0, kTblMaxRecords - 1, value)) return false;
  out.index = static_cast<int>(value);
  WidthTableRecord& fields = out.record.fields;

  if (scan.at_end()) return reader.fail(WidthTableTextIssue::value_missing, "code");
  const std::string_view code = scan.token();
  if (!parse_code(code, value))
    return reader.fail(WidthTableTextIssue::value_malformed, "code", code);
  // Must come before the cast, which would turn U+10041 into U+0041.
  if (value > 0xFFFF) return reader.out_of_range("code", code, value, 0, 0xFFFF);
  fields.code = static_cast<std::uint16_t>(value);

  if (scan.peek() == '\'') {
    // A quote, one character (a quote or a blank included), a quote, then a blank or the end.
    // The character is never read back: a byte that is not UTF-8 (an editor that saved the
    // text in a code page of its own) is taken as one character.
    const std::string_view quoted = scan.line.substr(scan.pos);
    const std::size_t utf8 = utf8_length(quoted.substr(1));
    // A lone 0xE9 before the closing quote looks like the lead of a three-byte sequence, fails as
    // one, and is then taken as a single byte. A length of 0 means that nothing follows the
    // opening quote.
    const std::size_t length = utf8 != 0 ? utf8 : (quoted.size() > 1 ? 1 : 0);
    // Both quotes and the character: 3 for 'A' and for ''', 4 for a two-byte character.
    const std::size_t end = 1 + length + 1;
    if (length == 0 || quoted.size() < end || quoted[end - 1] != '\'' ||
        (quoted.size() > end && !is_blank(quoted[end]))) {
      // `pos` still stands at the opening quote, so token() quotes the piece from there.
      return reader.fail(WidthTableTextIssue::value_malformed, "character", scan.token());
    }
    scan.pos += end;
  }

  if (scan.at_end()) return reader.fail(WidthTableTextIssue::value_missing, "width");
  const std::string_view width = scan.token();
  if (same_word(width, "auto")) {
    // fields.width stays 0 until resolve_auto_widths puts the measured width there.
    out.record.width_auto = true;
  } else {
    if (!parse_number(width, value))
      return reader.fail(WidthTableTextIssue::value_malformed, "width", width);
    if (value > 255) return reader.out_of_range("width", width, value, 0, 255);
    fields.width = static_cast<std::uint8_t>(value);
  }

  if (!reader.number(scan, "height", 0, 255, value)) return false;
  fields.height = static_cast<std::uint8_t>(value);
  if (!reader.number(scan, "frame", 0, kTblFontFrames - 1, value)) return false;
  fields.frame = static_cast<std::uint16_t>(value);

  // Held in the order of the text's columns: +2, +5, +6, +7, then +10 to +13. They stay 0 when the
  // line gives none, and unknown_given then tells patch_width_table not to use them.
  std::uint8_t unknown[8] = {};
  if (!reader.hex_bytes(scan, unknown, 8, true, out.record.unknown_given)) return false;
  fields.unknown_2 = unknown[0];
  fields.unknown_5 = unknown[1];
  fields.unknown_6 = {unknown[2], unknown[3]};
  fields.unknown_10 = {unknown[4], unknown[5], unknown[6], unknown[7]};
  // At least 1, since the number is raised before a line is read; place_records relies on this to
  // tell a filled place from an empty one.
  out.record.line = reader.line_number;
  return true;
}

// The lines where each header word was given, 0 while it is not.
struct HeaderLines {
  int version = 0;
  int records = 0;
  int line_height = 0;
  int unknown = 0;
};

// Finds the word's name and its slot in `lines` first, so that one test for repeats serves all
// four words; the slot then tells which value to read.
bool read_header_line(LineReader& reader, LineScanner& scan, std::string_view word,
                      HeaderLines& lines, WidthTableText& text) {
  const char* field = nullptr;
  int* seen = nullptr;
  if (same_word(word, "version")) {
    field = "version";
    seen = &lines.version;
  } else if (same_word(word, "records")) {
    field = "records";
    seen = &lines.records;
  } else if (same_word(word, "line-height")) {
    field = "line-height";
    seen = &lines.line_height;
  } else if (same_word(word, "unknown")) {
    field = "unknown";
    seen = &lines.unknown;
  } else {
    return reader.fail(WidthTableTextIssue::not_a_line, "", word);
  }
  if (*seen != 0) {
    reader.fail(WidthTableTextIssue::header_doubled, field);
    reader.error.other_line = *seen;
    return false;
  }
  *seen = reader.line_number;

  std::int64_t value = 0;
  if (seen == &lines.version) {
    // With low and limit equal, only version 1 passes. The value isn't stored: patch_width_table
    // takes the version from the old table or from kTblVersion.
    if (!reader.number(scan, field, kTblVersion, kTblVersion, value)) return false;
  } else if (seen == &lines.records) {
    if (!reader.number(scan, field, 0, kTblMaxRecords, value)) return false;
    text.record_count = static_cast<std::uint16_t>(value);
  } else if (seen == &lines.line_height) {
    if (!reader.number(scan, field, 1, 255, value)) return false;
    text.line_height = static_cast<std::uint8_t>(value);
  } else {
    std::uint8_t bytes[3] = {};
    // Not optional here: the word alone, without bytes, fails with a count of 0 where 3 are
    // wanted. Leaving out the whole line is how a text keeps the old bytes.
    if (!reader.hex_bytes(scan, bytes, 3, false, text.header_unknown_given)) return false;
    text.header_unknown_6 = {bytes[0], bytes[1]};
    text.header_unknown_11 = bytes[2];
  }
  return reader.end_of_line(scan);
}

// Places the records by index: each below the count, none twice, none missing.
WidthTableTextError place_records(const std::vector<RecordLine>& lines, WidthTableText& text) {
  WidthTableTextError error;
  const std::size_t count = text.record_count;
  text.records.assign(count, WidthTableTextRecord{});
  for (const RecordLine& r : lines) {
    const auto index = static_cast<std::size_t>(r.index);
    // Must come before the index is used on text.records. With a count of 256, index 256 is
    // already too large.
    if (index >= count) {
      error.issue = WidthTableTextIssue::record_past_count;
      error.line = r.record.line;
      error.record = r.index;
      error.limit = static_cast<std::int64_t>(count);
      return error;
    }
    if (text.records[index].line != 0) {
      error.issue = WidthTableTextIssue::record_doubled;
      error.line = r.record.line;
      error.record = r.index;
      error.other_line = text.records[index].line;
      return error;
    }
    text.records[index] = r.record;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (text.records[i].line != 0) continue;
    error.issue = WidthTableTextIssue::record_missing;
    error.record = static_cast<int>(i);
    // A missing record has no line of its own, so the error points to a neighbour: the next record
    // given after it or, failing that, the nearest before it. With a count of 4 and only records 0
    // and 1 given, record 2 is missing and record 1 is the neighbour. With no records given at
    // all, other_record stays negative and no line is set.
    for (std::size_t j = i + 1; j < count && error.other_record < 0; ++j) {
      if (text.records[j].line != 0) error.other_record = static_cast<int>(j);
    }
    // `j` runs one above the place it looks at, so the unsigned counter stops at 0 without
    // wrapping.
    for (std::size_t j = i; j > 0 && error.other_record < 0; --j) {
      if (text.records[j - 1].line != 0) error.other_record = static_cast<int>(j - 1);
    }
    if (error.other_record >= 0)
      error.line = text.records[static_cast<std::size_t>(error.other_record)].line;
    return error;
  }
  return error;
}

}  // namespace

std::string width_table_text(const WidthTable& table) {
  const WidthTableHeader& h = table.header;
  std::string out = kTextIntroduction;
  char line[128];
  // The count comes from the records themselves, so it matches the lines written below, which
  // place_records requires when the text is read back.
  std::snprintf(line, sizeof line, "version %u\nrecords %u\nline-height %u\nunknown ",
                static_cast<unsigned>(h.version), static_cast<unsigned>(table.records.size()),
                static_cast<unsigned>(h.line_height));
  out += line;
  append_hex_bytes(out, h.unknown_6.data(), 2);
  out += ' ';
  append_hex_bytes(out, &h.unknown_11, 1);
  out += '\n';
  out += kRecordIntroduction;

  for (std::size_t i = 0; i < table.records.size(); ++i) {
    const WidthTableRecord& r = table.records[i];
    std::snprintf(line, sizeof line, "%7u  U+%04X ", static_cast<unsigned>(i),
                  static_cast<unsigned>(r.code));
    out += line;
    out += shown_character(r.code);
    std::snprintf(line, sizeof line, "  %5u  %6u  %5u  ", static_cast<unsigned>(r.width),
                  static_cast<unsigned>(r.height), static_cast<unsigned>(r.frame));
    out += line;
    // The same order in which read_record_line takes the bytes apart. Changing one side alone
    // would put bytes in the wrong fields with no error.
    const std::uint8_t unknown[8] = {r.unknown_2,     r.unknown_5,     r.unknown_6[0],
                                     r.unknown_6[1],  r.unknown_10[0], r.unknown_10[1],
                                     r.unknown_10[2], r.unknown_10[3]};
    append_hex_bytes(out, unknown, 8);
    out += '\n';
  }
  return out;
}

// Reads in one pass and stops at the first error. Header lines and record lines may be mixed in
// any order, so the checks that need the whole text wait until the loop is over. After an error,
// reading.text may be partly filled and is not to be used.
WidthTableTextReading read_width_table_text(std::string_view text) {
  WidthTableTextReading reading;
  // A byte order mark of UTF-16, in either order. Caught here so that the message names the
  // encoding; otherwise the first line would be refused as not a line.
  if (text.size() >= 2 &&
      ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'))) {
    reading.error.issue = WidthTableTextIssue::utf16;
    reading.error.line = 1;
    return reading;
  }
  // The UTF-8 mark is dropped because its first byte is neither a digit, a letter nor a '#', and
  // the first line would be refused for it. substr shortens itself to the text, so a text under 3
  // bytes is no problem.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  LineReader reader;
  HeaderLines header;
  std::vector<RecordLine> records;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    // Blank and comment lines count too, so the numbers in errors match those an editor shows.
    ++reader.line_number;
    LineScanner scan{text.substr(start, end - start)};
    // Moved on before the `continue` below, which would otherwise read the same line forever.
    // After a last line without '\n', start lies past the end and the loop stops.
    start = end + 1;
    if (scan.at_end()) continue;

    const char first = scan.peek();
    bool read = false;
    // The first character decides the kind of line: a digit begins a record and a letter a header
    // word. "-1" begins with neither, so it is refused as not a line rather than as an index out
    // of range.
    if (is_digit(first)) {
      RecordLine record;
      read = read_record_line(reader, scan, record);
      if (read) records.push_back(record);
    } else if (is_letter(first)) {
      const std::string_view word = scan.token();
      read = read_header_line(reader, scan, word, header, reading.text);
    } else {
      read = reader.fail(WidthTableTextIssue::not_a_line, "", scan.token());
    }
    if (!read) {
      reading.error = reader.error;
      return reading;
    }
  }

  // Only these two are required; `version` and `unknown` may be left out.
  if (header.records == 0 || header.line_height == 0) {
    reading.error.issue = WidthTableTextIssue::header_missing;
    reading.error.field = header.records == 0 ? "records" : "line-height";
    return reading;
  }
  reading.error = place_records(records, reading.text);
  return reading;
}

// Gives each `auto` record its width from the ink of its frame, to be run after the text is read
// and before patch_width_table. width_auto stays set, so the widths can be measured again with
// another sheet.
WidthTableTextError resolve_auto_widths(WidthTableText& text, const GlyphSheet* sheet,
                                        int cell_width, int cell_height) {
  WidthTableTextError error;
  for (WidthTableTextRecord& r : text.records) {
    if (!r.width_auto) continue;
    // 0 when the cell is empty, lies off the sheet or there is no sheet, so such a record gets a
    // width of 0 and no error.
    const int ink = glyph_ink_width(sheet, cell_width, cell_height, r.fields.frame);
    // Cells may be wider than a width byte can tell. Ink up to column 299 gives 300, which the
    // cast below would turn into 44.
    if (ink > 255) {
      error.issue = WidthTableTextIssue::auto_too_wide;
      error.line = r.line;
      error.field = "width";
      error.value = ink;
      error.limit = 255;
      return error;
    }
    r.fields.width = static_cast<std::uint8_t>(ink);
  }
  return error;
}

/*
 * Builds width tables as file bytes for the tests and turns results into short strings that a test
 * can compare. A table starts as plain fields, with known_table as the base that
 * table_with_odd_bytes alters, and plain_table_bytes lays it out at fixed offsets. The text
 * helpers edit the text form line by line, and the last three functions run a message function
 * into a fresh Messages and return its line.
 */
#include "tests/tbl_tables.h"

#include <sstream>

#include "driver/messages.h"

namespace {

void put_u16(Bytes& b, std::size_t at, int v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8 & 0xFF);
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// What a message of one line says, on either stream, less its line end.
std::string one_line(const Messages& messages) {
  std::string text = messages.out + messages.err;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

Bytes plain_table_bytes(const PlainTable& table) {
  // Sized by the records held, while the count field takes table.count when that is 0 or more, so
  // a table can claim another number than it has. 256 records make 12 + 14 * 256 = 3596 bytes.
  Bytes b(12 + 14 * table.records.size());
  for (std::size_t i = 0; i < 4; ++i) b[i] = table.signature[i];
  put_u16(b, 4, table.version);
  b[6] = table.unknown[0];
  b[7] = table.unknown[1];
  put_u16(b, 8, table.count >= 0 ? table.count : static_cast<int>(table.records.size()));
  b[10] = static_cast<std::uint8_t>(table.line_height);
  b[11] = table.unknown[2];
  for (std::size_t i = 0; i < table.records.size(); ++i) {
    const PlainRecord& r = table.records[i];
    const std::size_t at = 12 + 14 * i;
    put_u16(b, at, r.code);
    b[at + 2] = r.unknown[0];
    b[at + 3] = static_cast<std::uint8_t>(r.width);
    b[at + 4] = static_cast<std::uint8_t>(r.height);
    b[at + 5] = r.unknown[1];
    b[at + 6] = r.unknown[2];
    b[at + 7] = r.unknown[3];
    put_u16(b, at + 8, r.frame);
    for (std::size_t k = 0; k < 4; ++k) b[at + 10 + k] = r.unknown[4 + k];
  }
  return b;
}

PlainTable known_table(int line_height) {
  PlainTable table;
  table.line_height = line_height;
  // Widths go round 1 to 9: code 65 gets 1 + 65 % 9 = 3.
  for (int c = 0; c < 256; ++c) table.records.push_back({c, 1 + c % 9, line_height, c});
  return table;
}

PlainTable table_with_odd_bytes() {
  PlainTable table = known_table(13);
  table.unknown = {0xA6, 0x07, 0xB1};
  for (std::size_t i = 0; i < table.records.size(); ++i) {
    // The cast keeps the low byte: record 65 starts at 65 * 8 + 0x31 = 569, stored as 0x39.
    for (std::size_t k = 0; k < 8; ++k)
      table.records[i].unknown[k] = static_cast<std::uint8_t>(i * 8 + k + 0x31);
  }
  return table;
}

std::string differences(const Bytes& a, const Bytes& b) {
  std::string out;
  if (a.size() != b.size()) out = "size ";
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != b[i]) out += std::to_string(i) + " ";
  }
  if (!out.empty()) out.pop_back();
  return out;
}

std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a line end still counts, and a line end at the very end adds no empty
    // line.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string with_record_line(const std::string& text, int index, int word,
                             const std::string& value) {
  std::string out;
  bool done = false;
  for (const std::string& line : text_lines(text)) {
    std::vector<std::string> w = words(line);
    if (done || w.empty() || w[0] != std::to_string(index)) {
      out += line + "\n";
      continue;
    }
    done = true;
    if (word < 0) {
      if (!value.empty()) out += value + "\n";
      continue;
    }
    // Words are cut at blanks, so the width is word 3 on a line that shows its character and word
    // 2 on one that does not. `word` must lie within the line. Joining again with single blanks
    // drops the padding.
    w[static_cast<std::size_t>(word)] = value;
    std::string edited;
    for (const std::string& x : w) edited += (edited.empty() ? "" : " ") + x;
    out += edited + "\n";
  }
  return out;
}

std::string refusal_said(const std::string& name, const WidthTableFinding& refusal) {
  Messages messages;
  say_width_table_refused(messages, name, refusal);
  return one_line(messages);
}

std::string text_refusal_said(const std::string& name, const WidthTableTextError& error) {
  Messages messages;
  say_width_table_text_refused(messages, name, error);
  return one_line(messages);
}

std::string warning_said(const std::string& name, const WidthTableFinding& warning, int line) {
  Messages messages;
  say_width_table_warning(messages, name, warning, line);
  return one_line(messages);
}

// Width tables and texts damaged at random: nothing crashes or reads out of bounds (the
// sanitizer build runs these too), whatever is read writes back as it was, and whatever text
// is read makes a table that reads back.
#include <gtest/gtest.h>

#include <algorithm>

#include "tbl/tbl_decoder.h"
#include "tbl/tbl_encoder.h"
#include "tbl/tbl_text.h"
#include "tests/tbl_tables.h"
#include "tests/test_support.h"

namespace {

struct Random {
  std::uint32_t state;
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  std::size_t below(std::size_t n) { return n == 0 ? 0 : next() % n; }
};

// A sheet of 1 x 1 cells, some of them ink.
auto dotted_sheet() {
  Bytes pixels(256);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % 3 == 0 ? 1 : 0;
  return make_bitmap(16, 16, pixels);
}

void damage_bytes(Bytes& b, Random& random) {
  const std::size_t edits = 1 + random.below(4);
  for (std::size_t e = 0; e < edits; ++e) {
    switch (random.below(6)) {
      case 0:
      case 1:
      case 2:
        if (!b.empty()) b[random.below(b.size())] = static_cast<std::uint8_t>(random.next());
        break;
      case 3:
        b.resize(random.below(b.size() + 1));
        break;
      case 4:
        b.insert(b.begin() + static_cast<long>(random.below(b.size() + 1)),
                 static_cast<std::uint8_t>(random.next()));
        break;
      default:
        b.insert(b.end(), random.below(30), static_cast<std::uint8_t>(random.next()));
        break;
    }
  }
}

TEST(WidthTableFuzz, DamagedBytesAreReadOrRefusedAndWhatIsReadKeepsEveryByte) {
  PlainTable few = table_with_odd_bytes();
  few.records.resize(5);
  const std::vector<Bytes> seeds = {plain_table_bytes(known_table()),
                                    plain_table_bytes(table_with_odd_bytes()),
                                    plain_table_bytes(few)};
  const auto sheet = dotted_sheet();
  Random random{12345};
  int read = 0;
  for (int i = 0; i < 3000; ++i) {
    Bytes bytes = seeds[random.below(seeds.size())];
    damage_bytes(bytes, random);
    const WidthTableReading reading = read_width_table(bytes.data(), bytes.size());
    if (width_table_refused(reading)) {
      EXPECT_FALSE(refusal_said("t.tbl", reading.refusal).empty());
      continue;
    }
    ++read;
    const WidthTable& table = reading.table;
    ASSERT_EQ(differences(width_table_bytes(table), bytes), "") << i;
    for (const WidthTableFinding& w : width_table_warnings(table))
      EXPECT_FALSE(warning_said("t.tbl", w).empty());
    width_table_ink_warnings(table, sheet.get(), 1, 1);
    const WidthTableTextReading text = read_width_table_text(width_table_text(table));
    ASSERT_FALSE(width_table_text_refused(text))
        << i << ": " << text_refusal_said("t.tbl.txt", text.error);
    ASSERT_EQ(differences(width_table_bytes(patch_width_table(&table, text.text)), bytes), "") << i;
    ASSERT_EQ(differences(width_table_bytes(patch_width_table(nullptr, text.text)), bytes), "")
        << i;
  }
  EXPECT_GT(read, 300);  // the damage leaves enough tables readable to test the round trip
}

void damage_text(std::string& t, Random& random) {
  static const std::string kPieces[] = {
      " ",  "\t",          "\r", "\n", "#",    "'",        "0",    "9",    "255",
      "A",  "U+",          "u+", "-",  "auto", "records ", "\xC3", "\xFF", std::string(1, '\0'),
      "''", "line-height "};
  const std::size_t edits = 1 + random.below(3);
  for (std::size_t e = 0; e < edits; ++e) {
    const std::size_t at = random.below(t.size() + 1);
    switch (random.below(4)) {
      case 0:
        t.insert(at, kPieces[random.below(sizeof kPieces / sizeof kPieces[0])]);
        break;
      case 1:
        t.erase(at, random.below(12));
        break;
      case 2:
        if (at < t.size()) t[at] = static_cast<char>(random.next());
        break;
      default: {
        // A line given twice.
        const std::size_t start = t.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        const std::size_t end = t.find('\n', from);
        if (end != std::string::npos) t.insert(from, t.substr(from, end + 1 - from));
        break;
      }
    }
  }
}

TEST(WidthTableFuzz, DamagedTextIsReadOrRefusedAndWhatIsReadMakesAGoodTable) {
  PlainTable plain = table_with_odd_bytes();
  plain.records.resize(12);
  const Bytes bytes = plain_table_bytes(plain);
  const WidthTableReading old = read_width_table(bytes.data(), bytes.size());
  ASSERT_FALSE(width_table_refused(old));
  std::string seed = width_table_text(old.table);
  seed = with_record_line(seed, 3, 2, "auto");
  const auto sheet = dotted_sheet();
  Random random{777};
  int read = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string text = seed;
    damage_text(text, random);
    const WidthTableTextReading reading = read_width_table_text(text);
    if (width_table_text_refused(reading)) {
      const WidthTableTextError& e = reading.error;
      EXPECT_LE(e.line, static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1) << i;
      for (char c : e.found) ASSERT_TRUE(c >= 0x20 && c < 0x7F) << i << ": " << e.found;
      EXPECT_FALSE(text_refusal_said("t.tbl.txt", e).empty());
      continue;
    }
    ++read;
    WidthTableText given = reading.text;
    ASSERT_EQ(given.records.size(), given.record_count) << i;
    ASSERT_EQ(resolve_auto_widths(given, sheet.get(), 1, 1).issue, WidthTableTextIssue::none);
    for (const WidthTable* base : {&old.table, static_cast<const WidthTable*>(nullptr)}) {
      const Bytes made = width_table_bytes(patch_width_table(base, given));
      const WidthTableReading again = read_width_table(made.data(), made.size());
      ASSERT_FALSE(width_table_refused(again))
          << i << ": " << refusal_said("t.tbl", again.refusal) << "\n"
          << text;
    }
  }
  EXPECT_GT(read, 300);
}

}  // namespace

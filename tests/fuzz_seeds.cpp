#include "tests/fuzz_seeds.h"

#include "tbl/tbl_decoder.h"
#include "tbl/tbl_text.h"
#include "tests/dc6_file_cases.h"
#include "tests/pcx_file_cases.h"
#include "tests/png_file_cases.h"
#include "tests/tbl_tables.h"
#include "tests/test_support.h"

const char* const kSeedKinds[6] = {"dc6", "pcx", "png", "round_trip", "tbl", "tbl_text"};

namespace {

// Byte 0 is the cell width less 1, byte 1 picks the height, bit 0 of byte 2 repeats the pixels
// that follow over the sheet.
std::vector<SeedFile> round_trip_seeds() {
  const struct {
    const char* name;
    std::uint8_t width, height, repeat;
    std::size_t count;
    std::uint32_t seed;
  } shaped[] = {
      {"cell_1x1", 0, 0, 0, 256, 21},
      {"cell_8x8_repeated", 7, 7, 1, 300, 22},
      {"cell_130x2_repeated", 129, 1, 1, 700, 23},
      {"cell_256x4_once", 255, 3, 0, 2000, 24},
      {"cell_5x9_few_bytes", 4, 8, 1, 7, 25},
  };
  std::vector<SeedFile> seeds;
  for (const auto& s : shaped) {
    Bytes bytes = {s.width, s.height, s.repeat};
    const Bytes pixels = random_pixels(s.count, s.seed, 50);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    seeds.push_back({s.name, bytes});
  }
  seeds.push_back({"cell_200x1_solid", {199, 0, 1, 0x42}});
  seeds.push_back({"cell_160x3_background", {159, 2, 1, 0}});
  return seeds;
}

// Width tables as known files have them, with odd bytes, small, empty, and refused as the
// tables of a careless editor are (a header of 13 bytes, line height 0).
std::vector<SeedFile> width_table_seeds() {
  PlainTable few = table_with_odd_bytes();
  few.records.resize(5);
  PlainTable zero_height = known_table();
  zero_height.line_height = 0;
  Bytes long_header = plain_table_bytes(known_table());
  long_header.insert(long_header.begin() + 12, 0);
  return {
      {"known_256", plain_table_bytes(known_table())},
      {"odd_bytes_256", plain_table_bytes(table_with_odd_bytes())},
      {"odd_bytes_5", plain_table_bytes(few)},
      {"no_records", plain_table_bytes(PlainTable{})},
      {"line_height_0", plain_table_bytes(zero_height)},
      {"header_of_13_bytes", long_header},
  };
}

std::string text_of(const PlainTable& plain) {
  const Bytes bytes = plain_table_bytes(plain);
  return width_table_text(read_width_table(bytes.data(), bytes.size()).table);
}

SeedFile text_seed(const char* name, const std::string& text) {
  return {name, Bytes(text.begin(), text.end())};
}

// Texts as the program writes them, edited, and written by hand.
std::vector<SeedFile> width_table_text_seeds() {
  PlainTable few = table_with_odd_bytes();
  few.records.resize(12);
  std::string edited = with_record_line(text_of(few), 3, 2, "auto");
  edited = with_record_line(edited, 5, 4, "200  # a comment");
  std::string crlf = "\xEF\xBB\xBF";
  for (const std::string& line : text_lines(text_of(few))) crlf += line + "\r\n";
  std::string by_hand = "records 16\nline-height 8\n";
  for (int c = 15; c >= 0; --c) {
    by_hand += std::to_string(c) + "\tU+" + std::to_string(40 + c) + " " +
               (c % 4 == 0 ? "auto" : std::to_string(c)) + " 8 " + std::to_string(c) + "\n";
  }
  return {
      text_seed("written_12", text_of(few)),
      text_seed("edited_12", edited),
      text_seed("crlf_with_mark_12", crlf),
      text_seed("by_hand_16", by_hand),
      text_seed("written_256", text_of(known_table())),
  };
}

}  // namespace

std::vector<SeedFile> fuzz_seeds(const std::string& kind) {
  std::vector<SeedFile> seeds;
  if (kind == "dc6") {
    for (const Dc6FileCase& c : dc6_file_cases()) seeds.push_back({c.name, c.file});
  } else if (kind == "pcx") {
    for (const PcxFileCase& c : pcx_file_cases()) {
      if (!c.large) seeds.push_back({c.name, c.file});
    }
  } else if (kind == "png") {
    for (const PngFileCase& c : png_file_cases()) {
      if (c.seed) seeds.push_back({c.name, c.file});
    }
  } else if (kind == "round_trip") {
    seeds = round_trip_seeds();
  } else if (kind == "tbl") {
    seeds = width_table_seeds();
  } else if (kind == "tbl_text") {
    seeds = width_table_text_seeds();
  }
  return seeds;
}

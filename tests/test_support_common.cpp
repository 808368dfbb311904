// What the tests' support does the same way on every system: the messages of a successful
// run, bitmaps and glyph-like pixels, the colours of sheets, files of each kind (the rest is in
// test_support.cpp for POSIX systems and test_support_windows.cpp for Windows).
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dc6/dc6_encoder.h"
#include "tests/test_support.h"

// For cells of 8 by 16 the first line reads "Good .pcx font, each character is 8 * 16 pixels".
std::string sheet_run_messages(int cell_width, int cell_height, const char* extension) {
  return std::string("Good ") + extension + " font, each character is " +
         std::to_string(cell_width) + " * " + std::to_string(cell_height) +
         " pixels\nmaking_dc6...\n";
}

std::string font_run_messages(int cell_width, int cell_height, const char* extension) {
  // Adding 1 skips the dot, so ".pcx" gives "making_pcx"; the extension must not be empty.
  return std::string("making_") + (extension + 1) + "...ok : each character is " +
         std::to_string(cell_width) + " * " + std::to_string(cell_height) + " pixels\n";
}

// The pixels must be packed without padding between rows and number at least width * height.
GlyphSheetPtr make_bitmap(int width, int height, const Bytes& pixels) {
  GlyphSheetPtr bitmap = create_glyph_sheet(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bitmap->line[y][x] = pixels[area(y, width) + static_cast<std::size_t>(x)];
    }
  }
  return bitmap;
}

Bytes bitmap_pixels(const GlyphSheet* bitmap) {
  Bytes pixels;
  // Goes through the line pointers and takes w bytes from each, so it does not depend on how rows
  // lie in memory.
  for (int y = 0; y < bitmap->h; ++y)
    pixels.insert(pixels.end(), bitmap->line[y], bitmap->line[y] + bitmap->w);
  return pixels;
}

Bytes random_pixels(std::size_t count, std::uint32_t seed, int background_percent) {
  Bytes pixels(count);
  // An xorshift generator never leaves state 0; adding 1 gives seed 0 a state of 1.
  std::uint32_t state = seed * 2654435761u + 1;
  auto next = [&state]() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  std::size_t i = 0;
  while (i < count) {
    // Runs of 1 to 20 pixels, background or glyph, like strokes of letters.
    const std::size_t run = 1 + next() % 20;
    const bool background = static_cast<int>(next() % 100) < background_percent;
    for (std::size_t j = 0; j < run && i < count; ++j, ++i) {
      // Glyph pixels range from 1 to 255, so 0 occurs only as background.
      pixels[i] = background ? 0 : static_cast<std::uint8_t>(1 + next() % 255);
    }
  }
  return pixels;
}

Bytes glyph_sheet_pixels(int cell_width, int cell_height, std::uint32_t seed) {
  // Cells of 8 by 16 give a sheet 128 wide and 256 high.
  const std::size_t w = 16 * static_cast<std::size_t>(cell_width);
  const std::size_t h = 16 * static_cast<std::size_t>(cell_height);
  Bytes pixels = random_pixels(w * h, seed);
  for (std::size_t y = 0; y < static_cast<std::size_t>(cell_height); ++y) {
    // Cell 0 occupies the first cell_width pixels of the top cell_height rows.
    std::fill_n(pixels.begin() + static_cast<long>(y * w), cell_width, 0);
  }
  if (cell_width > 1) {
    const std::size_t bottom = static_cast<std::size_t>(cell_height) - 1;
    // With cells of 8 by 16 this fills offsets 1928 to 1935: row 15 of 128 pixels, past the 8 of
    // cell 0.
    std::fill_n(pixels.begin() + static_cast<long>(bottom * w) + cell_width, cell_width, 0x7F);
  }
  return pixels;
}

Bytes font_bytes_of(const GlyphSheet* sheet, int cell_width, int cell_height) {
  const Dc6Image dc6 = build_dc6_font(sheet, cell_width, cell_height);
  // A font that could not be built gives empty bytes; otherwise they are copied, so the result
  // outlives dc6.
  if (!dc6.bytes.data) return Bytes();
  return Bytes(dc6.bytes.data.get(), dc6.bytes.data.get() + dc6.bytes.size);
}

Bytes sheet_colours_of(const Bytes& palette_file) {
  // Byte 255 becomes 63 and widens to 255; byte 9 becomes 2 and widens to 8.
  const auto widen = [](std::uint8_t byte) {
    const int v = byte >> 2;
    return static_cast<std::uint8_t>(v << 2 | v >> 4);
  };
  Bytes rgb;
  // Reads 768 bytes, which palette_file must have, and reverses each triple.
  for (std::size_t i = 0; i < 256; ++i) {
    rgb.push_back(widen(palette_file[3 * i + 2]));
    rgb.push_back(widen(palette_file[3 * i + 1]));
    rgb.push_back(widen(palette_file[3 * i]));
  }
  return rgb;
}

const Bytes& default_sheet_colours() {
  // Read once, at the first call; later calls return the same object.
  static const Bytes colours = sheet_colours_of(read_file(DEDEVUZ_SOURCE_DIR "/data/act1.dat"));
  return colours;
}

namespace {

std::string hex_colour(const Bytes& rgb, std::size_t index) {
  // Seven characters and the NUL.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb[3 * index], rgb[3 * index + 1],
                rgb[3 * index + 2]);
  return text;
}

}  // namespace

std::string expected_palette_warning(const std::string& name, const Bytes& sheet,
                                     const Bytes& colours) {
  const DecodedPcx d = decode_pcx(sheet);
  // A sheet that does not decode, or has no pixels, is expected to give no warning.
  if (!d.ok || d.pixels.empty()) return "";
  // The header's 16 colours for up to 4 bits an index, else those after the data, if any.
  const Bytes& palette = d.bits * d.planes <= 4 ? d.header_palette : d.palette;
  return expected_used_colours_warning(name, d.pixels, palette, colours);
}

std::string expected_used_colours_warning(const std::string& name, const Bytes& pixels,
                                          const Bytes& palette, const Bytes& colours) {
  if (palette.empty()) return "";
  bool used[256] = {};
  // Only indices that occur in the pixels are compared, so palette needs triples just for those.
  for (const std::uint8_t p : pixels) used[p] = true;
  int used_count = 0;
  std::vector<std::string> differing;
  for (std::size_t i = 0; i < 256; ++i) {
    if (!used[i]) continue;
    ++used_count;
    if (std::equal(palette.begin() + static_cast<long>(3 * i),
                   palette.begin() + static_cast<long>(3 * i + 3),
                   colours.begin() + static_cast<long>(3 * i))) {
      continue;
    }
    differing.push_back(std::to_string(i) + ": " + hex_colour(palette, i) + " here, " +
                        hex_colour(colours, i) + " in act1.dat");
  }
  if (differing.empty()) return "";
  std::string text = "warning: " + name + ": ";
  // As differing is not empty here, the single index used must be the one that differs.
  if (used_count == 1) {
    text += "the one index it uses has another colour";
  } else {
    text += std::to_string(differing.size()) + " of the " + std::to_string(used_count) +
            " indices it uses " +
            (differing.size() == 1 ? "has another colour" : "have other colours");
  }
  text += " than in act1.dat (";
  // At most four are spelled out: with six differing, the text ends in "; and 2 more".
  for (std::size_t i = 0; i < differing.size() && i < 4; ++i) {
    text += (i == 0 ? "" : "; ") + differing[i];
  }
  if (differing.size() > 4) text += "; and " + std::to_string(differing.size() - 4) + " more";
  return text +
         "); an editor may have renumbered the palette, and the glyphs may have changed; read it "
         "with --by-colour to take its colours\n";
}

// Takes the file by value, so the caller's bytes stay unchanged.
Bytes edited(Bytes file, const std::function<void(Bytes&)>& edit) {
  edit(file);
  return file;
}

const Bytes& plain_palette() {
  static const Bytes palette(kPaletteBytes, 9);
  return palette;
}

Bytes small_sheet(bool palette) {
  // With a palette, the sheet carries the default colours, so none of its indices differs from the
  // default act1.dat.
  return make_pcx(16, 16, glyph_sheet_pixels(1, 1, 9), palette ? default_sheet_colours() : Bytes());
}

void make_entry(const std::string& path, Make make, const Bytes& bytes) {
  switch (make) {
    case Make::nothing:
      break;
    case Make::file:
      // With bytes left at its default this makes an empty file.
      write_file(path, bytes);
      break;
    case Make::directory:
      make_directory(path);
      break;
    case Make::fifo:
      make_fifo(path);
      break;
  }
}

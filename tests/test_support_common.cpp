// What the tests' support does the same way on every system: the messages of a successful
// run, bitmaps and glyph-like pixels (the rest is in test_support.cpp for POSIX systems and
// test_support_windows.cpp for Windows).
#include <algorithm>
#include <string>

#include "dc6/dc6_encoder.h"
#include "tests/test_support.h"

std::string sheet_run_messages(int cell_width, int cell_height) {
  return "Good .pcx font, each character is " + std::to_string(cell_width) + " * " +
         std::to_string(cell_height) + " pixels\nmaking_dc6...\n";
}

std::string font_run_messages(int cell_width, int cell_height) {
  return "making_pcx...ok : each character is " + std::to_string(cell_width) + " * " +
         std::to_string(cell_height) + " pixels\n";
}

BitmapPtr make_bitmap(int width, int height, const Bytes& pixels) {
  BitmapPtr bitmap(create_bitmap(width, height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bitmap->line[y][x] = pixels[area(y, width) + static_cast<std::size_t>(x)];
    }
  }
  return bitmap;
}

Bytes bitmap_pixels(const GlyphSheet* bitmap) {
  Bytes pixels;
  for (int y = 0; y < bitmap->h; ++y)
    pixels.insert(pixels.end(), bitmap->line[y], bitmap->line[y] + bitmap->w);
  return pixels;
}

Bytes random_pixels(std::size_t count, std::uint32_t seed, int background_percent) {
  Bytes pixels(count);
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
      pixels[i] = background ? 0 : static_cast<std::uint8_t>(1 + next() % 255);
    }
  }
  return pixels;
}

Bytes glyph_sheet_pixels(int cell_width, int cell_height, std::uint32_t seed) {
  const std::size_t w = 16 * static_cast<std::size_t>(cell_width);
  const std::size_t h = 16 * static_cast<std::size_t>(cell_height);
  Bytes pixels = random_pixels(w * h, seed);
  for (std::size_t y = 0; y < static_cast<std::size_t>(cell_height); ++y) {
    std::fill_n(pixels.begin() + static_cast<long>(y * w), cell_width, 0);
  }
  if (cell_width > 1) {
    const std::size_t bottom = static_cast<std::size_t>(cell_height) - 1;
    std::fill_n(pixels.begin() + static_cast<long>(bottom * w) + cell_width, cell_width, 0x7F);
  }
  return pixels;
}

Bytes font_bytes_of(const GlyphSheet* sheet, int cell_width, int cell_height) {
  const Dc6Image dc6 = build_dc6_font(sheet, cell_width, cell_height);
  if (!dc6.bytes.data) return Bytes();
  return Bytes(dc6.bytes.data.get(), dc6.bytes.data.get() + dc6.bytes.size);
}

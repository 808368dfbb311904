// Which PCX files the pre-check lets through, in which form, and what the decoders give back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "driver/pcx_index_decoder.h"
#include "driver/pcx_form.h"
#include "driver/pcx_reader.h"
#include "tests/test_support.h"

namespace {

// A 5 x 3 picture (odd width: each line is padded to 6 bytes) with every kind of byte.
const Bytes kPixels = {0, 1, 2, 0xC0, 0xFF, 7, 7, 7, 7, 7, 0, 0, 0, 0, 0x80};
const Bytes kPalette(768, 9);
Bytes small_pcx() { return make_pcx(5, 3, kPixels, kPalette); }

// Every form of palette indices, as bits per plane and planes.
struct Layout {
  int bits;
  int planes;
};
const Layout kIndexLayouts[] = {{8, 1}, {1, 1}, {2, 1}, {4, 1}, {1, 2}, {1, 3}, {1, 4}};

// Pixels that fit the layout's indices.
Bytes pixels_for(const Layout& l, std::size_t count, std::uint32_t seed) {
  Bytes pixels = random_pixels(count, seed, 30);
  for (std::uint8_t& p : pixels)
    p = static_cast<std::uint8_t>(p & ((1u << (l.bits * l.planes)) - 1));
  return pixels;
}

// A 16 x 16 picture's header with the given form, followed by enough stored zero bytes for
// any form of up to 8 bits in 4 planes: a form the pre-check refuses is refused as a form.
Bytes header_with_form(int bits, int planes) {
  Bytes file = make_pcx_form(16, 16, Bytes(256, 0), PcxLayout{8, 1, false, 16});
  file[3] = static_cast<std::uint8_t>(bits);
  file[65] = static_cast<std::uint8_t>(planes);
  file.resize(128 + 16 * 16 * 4 * 2, 0);
  return file;
}

// The one-bit picture of `width` x `height` zeros, run-length coded in runs of 63 bytes.
Bytes blank_one_bit_pcx(int width, int height) {
  const int bytes_per_line = (width + 15) / 16 * 2;
  Bytes file = make_pcx_form(16, 1, Bytes(16, 0), PcxLayout{1, 1, true, bytes_per_line});
  file.resize(128);
  put_le16(file, 8, width - 1);
  put_le16(file, 10, height - 1);
  Bytes line;
  for (int left = bytes_per_line; left > 0; left -= 63) {
    line.push_back(static_cast<std::uint8_t>(0xC0 | std::min(left, 63)));
    line.push_back(0);
  }
  file.reserve(file.size() + line.size() * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) file.insert(file.end(), line.begin(), line.end());
  return file;
}

struct PcxCase {
  const char* name;
  std::function<Bytes()> make;
  PcxKind expected;
};

TEST(CheckPcxBytes, FindsEachFormOfIndicesStoredOrRunLengthCoded) {
  for (const Layout& l : kIndexLayouts) {
    for (const bool run_length : {true, false}) {
      SCOPED_TRACE(testing::Message() << l.bits << " bits, " << l.planes << " planes, "
                                      << (run_length ? "run-length" : "stored"));
      const PcxLayout layout{l.bits, l.planes, run_length};
      const Bytes file = make_pcx_form(13, 4, pixels_for(l, 13 * 4, 3), layout, kPalette);
      const PcxForm form = check_pcx_bytes(file.data(), file.size());
      EXPECT_EQ(form.kind, PcxKind::indexed);
      EXPECT_EQ(form.width, 13);
      EXPECT_EQ(form.height, 4);
      EXPECT_EQ(form.bits, l.bits);
      EXPECT_EQ(form.planes, l.planes);
      EXPECT_EQ(form.bytes_per_line, get_le16(file, 66));
      EXPECT_EQ(form.run_length, run_length);
      EXPECT_EQ(read_by_library(form), l.bits == 8 && run_length);
    }
  }
}

TEST(CheckPcxBytes, RefusesWhatCannotBeReadPixelForPixel) {
  const auto edited = [](std::function<void(Bytes&)> edit) {
    return [edit]() {
      Bytes f = small_pcx();
      edit(f);
      return f;
    };
  };
  const auto form = [](const PcxLayout& layout, bool palette) {
    return [layout, palette]() {
      const Layout l{layout.bits, layout.planes};
      return make_pcx_form(13, 4, pixels_for(l, 13 * 4, 5), layout, palette ? kPalette : Bytes());
    };
  };
  // The number of rows of 65535 pixels that the pixel limit allows.
  const int rows_at_limit = static_cast<int>(kMaxSheetPixels / 65535);
  const PcxCase cases[] = {
      {"valid", small_pcx, PcxKind::indexed},
      {"no trailing palette", edited([](Bytes& f) { f.resize(f.size() - 769); }), PcxKind::indexed},
      {"offset window", edited([](Bytes& f) {
         put_le16(f, 4, 100);
         put_le16(f, 8, 104);
       }),
       PcxKind::indexed},
      {"any encoding byte but 0 is run-length", edited([](Bytes& f) { f[2] = 0x7E; }),
       PcxKind::indexed},
      // Runs: of no byte at all, one that ends on the line's end, and, in four planes, one that
      // runs from one plane into the next within a line (4 planes of 2 bytes: 8 bytes a line).
      {"runs of no byte", edited([](Bytes& f) {
         f.insert(f.begin() + 128, {0xC0, 0xFF, 0xC0, 0x05});
       }),
       PcxKind::indexed},
      {"a run ending on the line's end",
       [] {
         Bytes f = small_pcx();
         f.resize(128);
         put_le16(f, 10, 0);
         f.insert(f.end(), {0xC6, 0xFF});
         return f;
       },
       PcxKind::indexed},
      {"a run from one plane into the next",
       [] {
         Bytes f = header_with_form(1, 4);
         f.resize(128);
         f[2] = 1;
         put_le16(f, 8, 9);
         put_le16(f, 10, 1);
         put_le16(f, 66, 2);
         f.insert(f.end(), {0x01, 0xC6, 0x02, 0x03, 0xC8, 0x04});
         return f;
       },
       PcxKind::indexed},
      {"bytes per line exactly cover 4 bits", form(PcxLayout{4, 1, true, 7}, true),
       PcxKind::indexed},
      {"bytes per line exactly cover 1 bit", form(PcxLayout{1, 3, false, 2}, true),
       PcxKind::indexed},
      {"rows of 65535 pixels up to the pixel limit",
       [rows_at_limit] { return blank_one_bit_pcx(65535, rows_at_limit); }, PcxKind::indexed},

      {"8 bits in three planes", edited([](Bytes& f) {
         f[65] = 3;
         f.insert(f.begin() + 128, 200, 0);
       }),
       PcxKind::truecolour},
      {"8 bits in four planes", edited([](Bytes& f) {
         f[65] = 4;
         f.insert(f.begin() + 128, 200, 0);
       }),
       PcxKind::truecolour_alpha},
      {"8 bits in four planes, stored", [] { return header_with_form(8, 4); },
       PcxKind::truecolour_alpha},
      {"8 bits in four planes, data ends early", edited([](Bytes& f) { f[65] = 4; }),
       PcxKind::refused},

      {"8 bits in two planes", [] { return header_with_form(8, 2); }, PcxKind::refused},
      {"2 bits in two planes", [] { return header_with_form(2, 2); }, PcxKind::refused},
      {"2 bits in four planes", [] { return header_with_form(2, 4); }, PcxKind::refused},
      {"4 bits in two planes", [] { return header_with_form(4, 2); }, PcxKind::refused},
      {"4 bits in four planes", [] { return header_with_form(4, 4); }, PcxKind::refused},
      {"1 bit in five planes", [] { return header_with_form(1, 5); }, PcxKind::refused},
      {"1 bit in no plane", [] { return header_with_form(1, 0); }, PcxKind::refused},
      {"3 bits", [] { return header_with_form(3, 1); }, PcxKind::refused},
      {"16 bits", [] { return header_with_form(16, 1); }, PcxKind::refused},
      {"24 bits in one plane", [] { return header_with_form(24, 1); }, PcxKind::refused},
      {"0 bits", [] { return header_with_form(0, 1); }, PcxKind::refused},

      {"xmax < xmin", edited([](Bytes& f) { put_le16(f, 4, 6); }), PcxKind::refused},
      {"ymax < ymin", edited([](Bytes& f) { put_le16(f, 6, 3); }), PcxKind::refused},
      {"65535 x 65535", edited([](Bytes& f) {
         put_le16(f, 8, 65534);
         put_le16(f, 10, 65534);
         put_le16(f, 66, 65534);
       }),
       PcxKind::refused},
      {"one row of 65535 pixels over the pixel limit",
       [rows_at_limit] { return blank_one_bit_pcx(65535, rows_at_limit + 1); }, PcxKind::refused},
      {"fewer bytes per line than 8-bit pixels", edited([](Bytes& f) { put_le16(f, 66, 4); }),
       PcxKind::refused},
      {"too few bytes per line for 4 bits", form(PcxLayout{4, 1, true, 6}, true), PcxKind::refused},
      {"too few bytes per line for 1 bit", form(PcxLayout{1, 2, true, 1}, true), PcxKind::refused},

      {"a run crossing the line's end",
       [] {
         Bytes f = small_pcx();
         f.resize(128);
         put_le16(f, 10, 0);
         f.insert(f.end(), {0xC7, 0xFF});
         return f;
       },
       PcxKind::refused},
      {"a run crossing from one line into the next", edited([](Bytes& f) {
         // Line 0 is 00 01 02 C1 C0 C1 FF 00: its padding byte as a run of two zeros.
         f[128 + 7] = 0xC2;
         f.insert(f.begin() + 128 + 8, 0x00);
       }),
       PcxKind::refused},
      {"a run crossing the line's end in four planes",
       [] {
         Bytes f = header_with_form(1, 4);
         f.resize(128);
         f[2] = 1;
         put_le16(f, 8, 9);
         put_le16(f, 10, 1);
         put_le16(f, 66, 2);
         f.insert(f.end(), {0xC7, 0x01, 0xC8, 0x04});
         return f;
       },
       PcxKind::refused},
      {"run-length data ends early", edited([](Bytes& f) { f.resize(f.size() - 769 - 1); }),
       PcxKind::refused},
      {"a run's value byte missing", edited([](Bytes& f) {
         f.resize(f.size() - 769 - 1);
         f.back() = 0xC2;
       }),
       PcxKind::refused},
      {"header only", edited([](Bytes& f) { f.resize(128); }), PcxKind::refused},
      {"shorter than a header", edited([](Bytes& f) { f.resize(127); }), PcxKind::refused},
      {"empty", edited([](Bytes& f) { f.clear(); }), PcxKind::refused},
  };
  for (const PcxCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = c.make();
    EXPECT_EQ(check_pcx_bytes(file.data(), file.size()).kind, c.expected);
  }
}

TEST(CheckPcxBytes, PictureDataMustEndBeforeATrailingPalette) {
  // Data ending where the palette's marker starts, and one byte short of it: then the last
  // line would take the marker (as a run's value, or as a stored byte) and the palette's
  // bytes after it as pixels.
  for (const bool run_length : {true, false}) {
    SCOPED_TRACE(run_length ? "run-length" : "stored");
    Bytes pixels = kPixels;
    pixels.back() = 0xD0;  // with the padding byte 0xD0, the last line ends in a run C2 D0
    const Bytes whole = make_pcx_form(5, 3, pixels, PcxLayout{8, 1, run_length, 6, 0xD0}, kPalette);
    const std::size_t marker = whole.size() - 769;
    ASSERT_EQ(whole[marker], 0x0C);
    ASSERT_EQ(whole[marker - 1], 0xD0);
    EXPECT_EQ(check_pcx_bytes(whole.data(), whole.size()).kind, PcxKind::indexed);

    Bytes short_by_one = whole;
    short_by_one.erase(short_by_one.begin() + static_cast<long>(marker - 1));
    EXPECT_EQ(check_pcx_bytes(short_by_one.data(), short_by_one.size()).kind, PcxKind::refused);
    // The marker is what tells the palette: with another byte there, the same bytes are data.
    Bytes unmarked = short_by_one;
    unmarked[marker - 1] = 0x0B;
    EXPECT_EQ(check_pcx_bytes(unmarked.data(), unmarked.size()).kind, PcxKind::indexed);
  }
  // A palette follows the header: with 768 bytes after it, the last header byte is no marker;
  // with 769, a marker right after the header leaves no byte for the picture.
  Bytes tiny = make_pcx_form(5, 3, kPixels, PcxLayout{8, 1, false});
  tiny.resize(128 + 768);
  tiny[127] = 0x0C;
  EXPECT_EQ(check_pcx_bytes(tiny.data(), tiny.size()).kind, PcxKind::indexed);
  tiny.insert(tiny.begin() + 128, 0x0C);
  EXPECT_EQ(check_pcx_bytes(tiny.data(), tiny.size()).kind, PcxKind::refused);
}

TEST(DecodePcxBytes, GivesTheIndicesOfEveryForm) {
  // An odd width, padding bits set (they must be ignored) and, in a second round, two spare
  // bytes per plane line; an offset window in the third.
  for (const Layout& l : kIndexLayouts) {
    for (const bool run_length : {true, false}) {
      for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(testing::Message()
                     << l.bits << " bits, " << l.planes << " planes, "
                     << (run_length ? "run-length" : "stored") << ", round " << round);
        const int width = 13;
        const int height = 5;
        const int spare = round == 1 ? 2 : 0;
        const PcxLayout layout{l.bits, l.planes, run_length, (width * l.bits + 7) / 8 + spare,
                               0xFF};
        const Bytes pixels =
            pixels_for(l, width * height, static_cast<std::uint32_t>(l.bits * 10 + l.planes));
        Bytes file = make_pcx_form(width, height, pixels, layout, kPalette);
        if (round == 2) {
          put_le16(file, 4, 300);
          put_le16(file, 8, 300 + width - 1);
          put_le16(file, 6, 7);
          put_le16(file, 10, 7 + height - 1);
        }
        const PcxForm form = check_pcx_bytes(file.data(), file.size());
        ASSERT_EQ(form.kind, PcxKind::indexed);
        BitmapPtr picture = decode_pcx_bytes(file.data(), file.size(), form);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->w, width);
        EXPECT_EQ(picture->h, height);
        EXPECT_EQ(bitmap_pixels(picture.get()), pixels);
        if (read_by_library(form)) {
          // The one form both read: the index decoder gives what the library gives.
          BitmapPtr own = decode_pcx_indices(file.data(), file.size(), form);
          ASSERT_TRUE(own);
          EXPECT_EQ(bitmap_pixels(own.get()), pixels);
        }
      }
    }
  }
}

TEST(DecodePcxBytes, ReadsBitsFromTheTopOfEachByteAndPlanesAsLowBitsFirst) {
  // Bytes written out by hand, so that the order of bits and planes is not taken from the
  // tests' own encoder.
  const struct {
    const char* name;
    int bits;
    int planes;
    int width;
    Bytes line;  // one line, stored
    Bytes pixels;
  } cases[] = {
      {"1 bit", 1, 1, 10, {0x80, 0x40, 0xFF, 0x00}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"2 bits", 2, 1, 5, {0x1B, 0xC0}, {0, 1, 2, 3, 3}},
      {"4 bits", 4, 1, 3, {0x12, 0xF0}, {1, 2, 15}},
      {"1 bit, 2 planes", 1, 2, 3, {0xA0, 0x60}, {1, 2, 3}},
      {"1 bit, 3 planes", 1, 3, 4, {0x80, 0x40, 0x30}, {1, 2, 4, 4}},
      {"1 bit, 4 planes", 1, 4, 4, {0x90, 0x50, 0x30, 0xF0}, {9, 2 + 8, 4 + 8, 1 + 2 + 4 + 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = make_pcx_form(
        c.width, 1, Bytes(static_cast<std::size_t>(c.width), 0),
        PcxLayout{c.bits, c.planes, false, static_cast<int>(c.line.size()) / c.planes});
    file.resize(128);
    file.insert(file.end(), c.line.begin(), c.line.end());
    const PcxForm form = check_pcx_bytes(file.data(), file.size());
    ASSERT_EQ(form.kind, PcxKind::indexed);
    BitmapPtr picture = decode_pcx_bytes(file.data(), file.size(), form);
    ASSERT_TRUE(picture);
    EXPECT_EQ(bitmap_pixels(picture.get()), c.pixels);
    EXPECT_EQ(decode_pcx(file).pixels, c.pixels);  // the tests' own decoder reads them alike
  }
}

TEST(DecodePcxBytes, RunsGoOnFromOnePlaneIntoTheNext) {
  // 1 bit in 4 planes of 2 bytes, 10 pixels: line 0 is 01 | 02 x 6 | 03 (a run from plane 0
  // to plane 3), so plane 0 is 01 02, planes 1 and 2 are 02 02, plane 3 is 02 03; line 1 is
  // 04 x 8. Runs of no byte come first and add nothing.
  Bytes file = make_pcx_form(10, 2, Bytes(20, 0), PcxLayout{1, 4, true, 2});
  file.resize(128);
  file.insert(file.end(), {0xC0, 0x55, 0x01, 0xC6, 0x02, 0x03, 0xC0, 0x77, 0xC8, 0x04});
  const PcxForm form = check_pcx_bytes(file.data(), file.size());
  ASSERT_EQ(form.kind, PcxKind::indexed);
  BitmapPtr picture = decode_pcx_bytes(file.data(), file.size(), form);
  ASSERT_TRUE(picture);
  Bytes expected(20, 0);
  expected[6] = 2 + 4 + 8;  // bit 1 of byte 0 in planes 1 to 3
  expected[7] = 1;          // bit 0 of byte 0 in plane 0 (0x03's bits lie in the padding)
  expected[10 + 5] = 15;    // bit 2 of byte 0 in every plane
  EXPECT_EQ(bitmap_pixels(picture.get()), expected);
  EXPECT_EQ(decode_pcx(file).pixels, expected);
}

}  // namespace

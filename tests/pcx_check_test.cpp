// Which PCX files reach the library's reader, and what comes back from it.
#include <gtest/gtest.h>

#include <functional>

#include "driver/pcx_input.h"
#include "tests/test_support.h"

namespace {

// A 5 x 3 picture (odd width: each line is padded to 6 bytes) with every kind of byte.
const Bytes kPixels = {0, 1, 2, 0xC0, 0xFF, 7, 7, 7, 7, 7, 0, 0, 0, 0, 0x80};
Bytes small_pcx() { return make_pcx(5, 3, kPixels, Bytes(768, 9)); }

struct PcxCase {
  const char* name;
  std::function<void(Bytes&)> apply;
  PcxKind expected;
};

TEST(CheckPcxBytes, RefusesWhatTheLibraryWouldMisread) {
  const PcxCase cases[] = {
      {"valid", [](Bytes&) {}, PcxKind::indexed},
      {"no trailing palette", [](Bytes& f) { f.resize(f.size() - 769); }, PcxKind::indexed},
      {"offset window", [](Bytes& f) { put_le16(f, 4, 100); put_le16(f, 8, 104); }, PcxKind::indexed},
      {"three planes", [](Bytes& f) { f[65] = 3; f.insert(f.begin() + 128, 200, 0); }, PcxKind::truecolour},
      {"four planes", [](Bytes& f) { f[65] = 4; }, PcxKind::refused},
      {"two planes", [](Bytes& f) { f[65] = 2; }, PcxKind::refused},
      {"one bit per pixel", [](Bytes& f) { f[3] = 1; }, PcxKind::refused},
      {"sixteen bits per pixel", [](Bytes& f) { f[3] = 16; }, PcxKind::refused},
      {"xmax < xmin", [](Bytes& f) { put_le16(f, 4, 6); }, PcxKind::refused},
      {"ymax < ymin", [](Bytes& f) { put_le16(f, 6, 3); }, PcxKind::refused},
      {"65535 x 65535", [](Bytes& f) { put_le16(f, 8, 65534); put_le16(f, 10, 65534); put_le16(f, 66, 65534); }, PcxKind::refused},
      {"just over 2^31 - 1 pixels", [](Bytes& f) { put_le16(f, 8, 46340); put_le16(f, 10, 46340); put_le16(f, 66, 46342); }, PcxKind::refused},
      {"fewer bytes per line than pixels", [](Bytes& f) { put_le16(f, 66, 4); }, PcxKind::refused},
      {"run-length data ends early", [](Bytes& f) { f.resize(f.size() - 769 - 1); }, PcxKind::refused},
      {"a run's value byte missing", [](Bytes& f) { f.resize(f.size() - 769 - 1); f.back() = 0xC2; }, PcxKind::refused},
      {"header only", [](Bytes& f) { f.resize(128); }, PcxKind::refused},
      {"shorter than a header", [](Bytes& f) { f.resize(127); }, PcxKind::refused},
      {"empty", [](Bytes& f) { f.clear(); }, PcxKind::refused},
  };
  for (const PcxCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = small_pcx();
    c.apply(file);
    EXPECT_EQ(check_pcx_bytes(file.data(), file.size()), c.expected);
  }
}

TEST(DecodePcxBytes, GivesTheIndicesUnchanged) {
  const Bytes file = small_pcx();
  PALETTE palette;
  BitmapPtr picture = decode_pcx_bytes(file.data(), file.size(), palette);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->w, 5);
  EXPECT_EQ(picture->h, 3);
  EXPECT_EQ(bitmap_pixels(picture.get()), kPixels);
  EXPECT_EQ(palette[200].r, 9 / 4);
}

TEST(DecodePcxBytes, RunsThatPassALineEndAreCutThere) {
  // Line 0 is one run of 10 pixels in a 4-pixel line: the reader keeps 4 and goes on with
  // the next byte as line 1.
  Bytes file = make_pcx(4, 2, Bytes(8, 0));
  file.resize(128);
  put_le16(file, 66, 4);
  file.insert(file.end(), {0xCA, 3, 1, 2, 0xC2, 4});
  ASSERT_EQ(check_pcx_bytes(file.data(), file.size()), PcxKind::indexed);
  PALETTE palette;
  BitmapPtr picture = decode_pcx_bytes(file.data(), file.size(), palette);
  ASSERT_TRUE(picture);
  EXPECT_EQ(bitmap_pixels(picture.get()), (Bytes{3, 3, 3, 3, 1, 2, 4, 4}));
  EXPECT_EQ(decode_pcx(file).pixels, bitmap_pixels(picture.get()));
}

}  // namespace

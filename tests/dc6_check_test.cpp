// Which files the loader and the font check accept, and what they answer.
#include <gtest/gtest.h>

#include <functional>

#include "dc6/dc6_image.h"
#include "tests/test_support.h"

namespace {

std::size_t frame_at(const Bytes& file, int i) { return static_cast<std::size_t>(get_le32(file, 24 + 4 * i)); }

// 256 frames of 4 x 2, each with a small stream of its own.
Bytes valid_font() {
  std::vector<TestFrame> frames;
  for (int i = 0; i < 256; ++i) {
    frames.push_back({4, 2, {0x82, 0x02, static_cast<std::uint8_t>(i), 6, 0x80, 0x01, 7, 0x80}});
  }
  return assemble_dc6(frames);
}

struct CheckAnswer {
  bool font;
  std::int32_t width;
  std::int32_t height;
};

CheckAnswer check(const Bytes& file) {
  const Dc6Image image = dc6_image_from_bytes(file.data(), file.size());
  CheckAnswer a = {false, -99, -99};
  a.font = check_dc6_font(image, a.width, a.height);
  return a;
}

struct Mutation {
  const char* name;
  std::function<void(Bytes&)> apply;
  bool still_font;
};

TEST(CheckDc6Font, AcceptsWhatMattersAndIgnoresTheRest) {
  const Mutation cases[] = {
      {"unchanged", [](Bytes&) {}, true},
      {"fixed_a, fixed_b, fixed_c and fill are not read",
       [](Bytes& f) { put_le32(f, 0, 99); put_le32(f, 4, -1); put_le32(f, 8, 7); put_le32(f, 12, 0); }, true},
      {"reserved fields and next_frame_offset are not read",
       [](Bytes& f) {
         for (int i = 0; i < 256; ++i) {
           put_le32(f, frame_at(f, i) + 0, 5); put_le32(f, frame_at(f, i) + 20, -5); put_le32(f, frame_at(f, i) + 24, 1);
         }
       }, true},
      {"terminator bytes are not read", [](Bytes& f) { f[frame_at(f, 3) + 32 + 8] = 0; }, true},
      {"frames in reverse order",
       [](Bytes& f) {
         std::vector<std::int32_t> p;
         for (int i = 0; i < 256; ++i) p.push_back(get_le32(f, 24 + 4 * i));
         for (int i = 0; i < 256; ++i) put_le32(f, 24 + 4 * i, p[255 - i]);
       }, true},
      {"every pointer leads to frame 0", [](Bytes& f) { for (int i = 0; i < 256; ++i) put_le32(f, 24 + 4 * i, 1048); }, true},
      {"two directions", [](Bytes& f) { put_le32(f, 16, 2); }, false},
      {"255 frames", [](Bytes& f) { put_le32(f, 20, 255); }, false},
      {"a frame one pixel wider", [](Bytes& f) { put_le32(f, frame_at(f, 77) + 4, 5); }, false},
      {"a frame one pixel higher", [](Bytes& f) { put_le32(f, frame_at(f, 255) + 8, 3); }, false},
      {"offset_x on frame 0", [](Bytes& f) { put_le32(f, frame_at(f, 0) + 12, 1); }, false},
      {"offset_y on frame 200", [](Bytes& f) { put_le32(f, frame_at(f, 200) + 16, -1); }, false},
  };
  for (const Mutation& m : cases) {
    SCOPED_TRACE(m.name);
    Bytes file = valid_font();
    m.apply(file);
    const CheckAnswer a = check(file);
    EXPECT_EQ(a.font, m.still_font);
    if (a.font) {
      EXPECT_EQ(a.width, 4);
      EXPECT_EQ(a.height, 2);
    }
  }
}

TEST(CheckDc6Font, RefusesFilesThatAreNotWellFormed) {
  const Bytes good = valid_font();
  const Mutation cases[] = {
      {"cell width 0", [](Bytes& f) { for (int i = 0; i < 256; ++i) put_le32(f, frame_at(f, i) + 4, 0); }, false},
      {"cell height negative", [](Bytes& f) { for (int i = 0; i < 256; ++i) put_le32(f, frame_at(f, i) + 8, -2); }, false},
      {"no frames after the table", [](Bytes& f) { f.resize(1048); }, false},
      {"shorter than the pointer table", [](Bytes& f) { f.resize(1047); }, false},
      {"empty file", [](Bytes& f) { f.clear(); }, false},
      {"negative pointer", [](Bytes& f) { put_le32(f, 24 + 4 * 9, -32); }, false},
      {"pointer past the end", [](Bytes& f) { put_le32(f, 24 + 4 * 9, 0x7FFFFFF0); }, false},
      {"frame header straddles the end",
       [](Bytes& f) { put_le32(f, 24 + 4 * 255, static_cast<std::int32_t>(f.size() - 31)); }, false},
      {"run stream longer than the file",
       [](Bytes& f) { put_le32(f, frame_at(f, 255) + 28, 1000); }, false},
      {"data_length INT32_MAX", [](Bytes& f) { put_le32(f, frame_at(f, 4) + 28, 0x7FFFFFFF); }, false},
      {"last literal run reaches past the end",
       [](Bytes& f) {
         // Frame 255's stream becomes one literal run of 127 whose count byte is the last
         // code byte inside data_length, but its pixels run off the file.
         const std::size_t s = frame_at(f, 255) + 32;
         put_le32(f, s - 4, 1);
         f[s] = 0x7F;
       }, false},
  };
  for (const Mutation& m : cases) {
    SCOPED_TRACE(m.name);
    Bytes file = good;
    m.apply(file);
    EXPECT_FALSE(check(file).font);
  }
}

TEST(CheckDc6Font, LengthRuleDecidesWhatMustLieInsideTheFile) {
  // A literal run whose count byte lies inside data_length is read whole: its pixels must
  // be in the file. Bytes after data_length need not be.
  const Bytes stream = {0x82, 0x02, 5, 6, 0x80};
  EXPECT_TRUE(dc6_run_stream_fits(stream.data(), stream.size(), 5));
  EXPECT_TRUE(dc6_run_stream_fits(stream.data(), 4, 2));    // 0x82, then 0x02 with 5 and 6
  EXPECT_FALSE(dc6_run_stream_fits(stream.data(), 3, 2));   // the run's 6 is missing
  EXPECT_TRUE(dc6_run_stream_fits(stream.data(), 0, 0));
  EXPECT_TRUE(dc6_run_stream_fits(stream.data(), 0, -7));
  EXPECT_FALSE(dc6_run_stream_fits(stream.data(), 5, 6));
}

TEST(CheckDc6Font, EveryTruncationOfAFontIsRefused) {
  const Bytes good = valid_font();
  for (std::size_t n = 0; n < good.size(); ++n) {
    Bytes file(good.begin(), good.begin() + static_cast<long>(n));
    // Only frame 255's terminator bytes may go: they lie outside every stream.
    EXPECT_EQ(check(file).font, n >= good.size() - 3) << n;
  }
}

TEST(LoadDc6File, ReadsTheWholeFileOrSaysWhyNot) {
  ScratchDir dir;
  const Bytes good = valid_font();
  write_file(dir.file("font.dc6"), good);
  const Dc6Image image = load_dc6_file(dir.file("font.dc6"));
  ASSERT_TRUE(image.bytes.data);
  EXPECT_EQ(Bytes(image.bytes.data.get(), image.bytes.data.get() + image.bytes.size), good);

  write_file(dir.file("empty.dc6"), Bytes());
  const Dc6Image empty = load_dc6_file(dir.file("empty.dc6"));
  ASSERT_TRUE(empty.bytes.data);
  EXPECT_EQ(empty.bytes.size, 0u);
  std::int32_t w = 0, h = 0;
  EXPECT_FALSE(check_dc6_font(empty, w, h));

  testing::internal::CaptureStderr();
  EXPECT_FALSE(load_dc6_file(dir.file("missing.dc6")).bytes.data);
  EXPECT_FALSE(load_dc6_file(dir.path).bytes.data);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "can't open dc6 file \"" + dir.file("missing.dc6") + "\"\ncan't open dc6 file \"" + dir.path + "\"\n");
}

}  // namespace

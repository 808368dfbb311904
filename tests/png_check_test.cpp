// Which PNG files are read: the header check, and the readers' refusal of every file that
// cannot be read whole and exactly (the table of tests/png_file_cases.h, and every cut of a
// good file).
#include <gtest/gtest.h>

#include <string>

#include "png/png_decoder.h"
#include "png/png_format.h"
#include "tests/plain_png.h"
#include "tests/png_file_cases.h"
#include "tests/test_support.h"

namespace {

const char* kind_name(PngKind kind) {
  switch (kind) {
    case PngKind::refused:
      return "refused";
    case PngKind::indexed:
      return "indexed";
    case PngKind::colour:
      return "colour";
  }
  return "?";
}

// True when the reader of the file's kind reads it; both readers must refuse a file whose
// header is refused, and each must leave a picture of the other kind alone.
bool read_by_its_reader(const Bytes& file, PngKind header) {
  const PngPicture indices = read_png_indices(file.data(), file.size());
  const PngColourMapping colours = map_png_colours(file.data(), file.size(), png_case_palette());
  const bool indices_read = indices.indices != nullptr;
  const bool colours_read = colours.outcome != PngColourMapping::Outcome::refused;
  EXPECT_EQ(indices_read, indices.kind == PngKind::indexed);
  EXPECT_EQ(colours.indices != nullptr, colours.outcome == PngColourMapping::Outcome::mapped);
  switch (header) {
    case PngKind::indexed:
      EXPECT_FALSE(colours_read);
      return indices_read;
    case PngKind::colour:
      EXPECT_EQ(indices.kind, PngKind::colour);
      EXPECT_FALSE(indices_read);
      return colours_read;
    case PngKind::refused:
      EXPECT_EQ(indices.kind, PngKind::refused);
      EXPECT_FALSE(indices_read || colours_read);
      return false;
  }
  return false;
}

TEST(PngFiles, AreCheckedAndReadAsTheTableSays) {
  for (const PngFileCase& c : png_file_cases()) {
    SCOPED_TRACE(testing::Message() << c.name << ": header " << kind_name(c.header)
                                    << (c.read ? ", read" : ", not read"));
    const PngForm form = check_png_header(c.file.data(), c.file.size());
    EXPECT_EQ(form.kind, c.header);
    EXPECT_EQ(read_by_its_reader(c.file, c.header), c.read);
  }
}

TEST(PngFiles, EveryCutOfAGoodFileIsRefused) {
  // Files whose last chunks differ: IEND after the stream; ancillary chunks before it; a
  // stream spread over one-byte IDAT chunks; an interlaced colour picture.
  for (const char* name :
       {"indexed_8_bits_16x16", "text_chunks", "idat_in_one_byte_chunks_and_empty_ones",
        "rgb_16_bits_11x7_interlaced", "indexed_1_bit_13x5_interlaced"}) {
    SCOPED_TRACE(name);
    const PngFileCase* found = nullptr;
    for (const PngFileCase& c : png_file_cases()) {
      if (std::string(c.name) == name) found = &c;
    }
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(found->read);
    for (std::size_t size = 0; size < found->file.size(); ++size) {
      const Bytes cut(found->file.begin(), found->file.begin() + static_cast<std::ptrdiff_t>(size));
      const PngKind header = check_png_header(cut.data(), cut.size()).kind;
      // IHDR ends at byte 33: from there on, the header is whole.
      EXPECT_EQ(header, size < 33 ? PngKind::refused : found->header) << size << " bytes";
      EXPECT_FALSE(read_by_its_reader(cut, header)) << size << " bytes";
    }
  }
}

TEST(IsPng, TakesTheEightByteSignatureAndNothingElse) {
  const Bytes signature(kPngSignature, kPngSignature + kPngSignatureSize);
  EXPECT_TRUE(is_png(signature.data(), signature.size()));
  EXPECT_FALSE(is_png(signature.data(), 7));
  for (std::size_t i = 0; i < signature.size(); ++i) {
    const Bytes changed = edited(signature, [&](Bytes& s) { s[i] ^= 0x20; });
    EXPECT_FALSE(is_png(changed.data(), changed.size())) << "byte " << i;
  }
}

}  // namespace

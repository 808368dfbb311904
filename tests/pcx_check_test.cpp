// Which PCX files are read, and in which form: the header check, and the reading of the data.
#include "pcx/pcx_check.h"

#include <gtest/gtest.h>

#include "pcx/pcx_decoder.h"
#include "tests/pcx_file_cases.h"
#include "tests/test_support.h"

namespace {

const char* kind_name(PcxKind kind) {
  switch (kind) {
    case PcxKind::refused:
      return "refused";
    case PcxKind::indexed:
      return "indexed";
    case PcxKind::truecolour:
      return "truecolour";
    case PcxKind::truecolour_alpha:
      return "truecolour with alpha";
  }
  return "?";
}

TEST(CheckPcxHeader, FindsEachFormOfIndicesStoredOrRunLengthCoded) {
  for (const IndexForm& l : kIndexForms) {
    for (const bool run_length : {true, false}) {
      SCOPED_TRACE(testing::Message() << l.bits << " bits, " << l.planes << " planes, "
                                      << (run_length ? "run-length" : "stored"));
      const PcxLayout layout{l.bits, l.planes, run_length};
      const Bytes file =
          make_pcx_form(13, 4, pixels_for_form(l, 13 * 4, 3, 30), layout, Bytes(768, 9));
      const PcxForm form = check_pcx_header(file.data(), file.size());
      EXPECT_EQ(form.kind, PcxKind::indexed);
      EXPECT_EQ(form.width, 13);
      EXPECT_EQ(form.height, 4);
      EXPECT_EQ(form.bits, l.bits);
      EXPECT_EQ(form.planes, l.planes);
      EXPECT_EQ(form.bytes_per_line, load_le16(&file[kPcxBytesPerLineOffset]));
      EXPECT_EQ(form.run_length, run_length);
      EXPECT_EQ(read_by_library(form), l.bits == 8 && run_length);
    }
  }
}

TEST(CheckPcxHeader, FindsTheFormOfEveryFileOfTheTable) {
  for (const PcxFileCase& c : pcx_file_cases()) {
    SCOPED_TRACE(testing::Message() << c.name << ", " << kind_name(c.kind));
    const PcxForm form = check_pcx_header(c.file.data(), c.file.size());
    if (c.large) {  // the header alone: its picture would take a quarter of a GiB
      EXPECT_EQ(form.kind, c.kind);
    } else {
      const PcxPicture read = read_pcx_picture(c.file.data(), c.file.size());
      EXPECT_EQ(read.kind, c.kind);
      EXPECT_EQ(read.indices != nullptr, c.kind == PcxKind::indexed);
      if (read.indices) {
        EXPECT_EQ(read.indices->w, c.width);
        EXPECT_EQ(read.indices->h, c.height);
        if (!c.pixels.empty()) {
          EXPECT_TRUE(bitmap_pixels(read.indices.get()) == c.pixels);
        }
      }
    }
    if (c.kind == PcxKind::refused) continue;
    EXPECT_EQ(form.width, c.width);
    EXPECT_EQ(form.height, c.height);
    // Every sheet that is read makes a font that can be drawn again.
    if (c.width % kSheetCells == 0 && c.height % kSheetCells == 0) {
      EXPECT_TRUE(sheet_size_fits(c.width / kSheetCells, c.height / kSheetCells));
    }
  }
}

}  // namespace

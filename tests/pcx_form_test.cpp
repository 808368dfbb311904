// Which PCX files the pre-check lets through, and in which form.
#include "driver/pcx_form.h"

#include <gtest/gtest.h>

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

TEST(CheckPcxBytes, FindsEachFormOfIndicesStoredOrRunLengthCoded) {
  for (const IndexForm& l : kIndexForms) {
    for (const bool run_length : {true, false}) {
      SCOPED_TRACE(testing::Message() << l.bits << " bits, " << l.planes << " planes, "
                                      << (run_length ? "run-length" : "stored"));
      const PcxLayout layout{l.bits, l.planes, run_length};
      const Bytes file =
          make_pcx_form(13, 4, pixels_for_form(l, 13 * 4, 3, 30), layout, Bytes(768, 9));
      const PcxForm form = check_pcx_bytes(file.data(), file.size());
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

TEST(CheckPcxBytes, FindsTheFormOfEveryFileOfTheTable) {
  for (const PcxFileCase& c : pcx_file_cases()) {
    SCOPED_TRACE(testing::Message() << c.name << ", " << kind_name(c.kind));
    const PcxForm form = check_pcx_bytes(c.file.data(), c.file.size());
    EXPECT_EQ(form.kind, c.kind);
    if (form.kind == PcxKind::refused) continue;
    EXPECT_EQ(form.width, c.width);
    EXPECT_EQ(form.height, c.height);
  }
}

}  // namespace

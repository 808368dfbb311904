#include "tests/png_sheet_answer.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "png/png_format.h"
#include "tests/plain_png.h"

namespace {

std::string hex(unsigned red, unsigned green, unsigned blue) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", red, green, blue);
  return text;
}

// The lowest entry of `colours` with this colour, or -1.
int entry_of(const Bytes& colours, unsigned red, unsigned green, unsigned blue) {
  for (std::size_t i = 0; i < 256; ++i) {
    if (colours[3 * i] == red && colours[3 * i + 1] == green && colours[3 * i + 2] == blue) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// A sample as 8 bits: grey of fewer bits widened (v * 255 / max), a 16-bit one its high byte;
// `exact` turns false for a 16-bit sample whose two bytes differ.
unsigned eight_bits(unsigned sample, int depth, bool& exact) {
  if (depth == 16) {
    exact = exact && (sample >> 8) == (sample & 0xFF);
    return sample >> 8;
  }
  return depth == 8 ? sample : sample * 255 / ((1u << depth) - 1);
}

// The indices of a grey or colour picture, or the first pixel in reading order that refuses
// it, said in `answer.out`.
bool colour_indices(const std::string& not_good, const DecodedPng& d, const Bytes& colours,
                    PngSheetAnswer& answer) {
  const int channels = png_channels(d.colour_type);
  const bool alpha = d.colour_type == kPngGreyAlpha || d.colour_type == kPngRgbAlpha;
  const bool grey = d.colour_type == kPngGrey || d.colour_type == kPngGreyAlpha;
  const unsigned full = (1u << d.bit_depth) - 1;
  // A tRNS colour: grey, or red, green and blue, two bytes each, within the depth's bits.
  std::vector<unsigned> key;
  for (std::size_t i = 0; !alpha && i + 1 < d.trns.size(); i += 2) {
    key.push_back((static_cast<unsigned>(d.trns[i]) << 8 | d.trns[i + 1]) & full);
  }
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      const unsigned* s = d.samples.data() + (area(y, d.width) + static_cast<std::size_t>(x)) *
                                                 static_cast<std::size_t>(channels);
      const int colour_channels = alpha ? channels - 1 : channels;
      bool transparent = alpha ? s[channels - 1] == 0 : !key.empty();
      for (int c = 0; !alpha && c < colour_channels && transparent; ++c) {
        transparent = s[c] == key[static_cast<std::size_t>(c)];
      }
      if (transparent) {
        answer.indices.push_back(0);
        continue;
      }
      const std::string at = " at " + std::to_string(x) + ", " + std::to_string(y);
      if (alpha && s[channels - 1] != full) {
        answer.out = not_good + " (partly transparent pixel" + at + ")\n";
        return false;
      }
      bool exact = true;
      const unsigned red = eight_bits(s[0], d.bit_depth, exact);
      const unsigned green = grey ? red : eight_bits(s[1], d.bit_depth, exact);
      const unsigned blue = grey ? red : eight_bits(s[2], d.bit_depth, exact);
      const int index = exact ? entry_of(colours, red, green, blue) : -1;
      if (index < 0) {
        answer.out = not_good + " (colours: " + hex(red, green, blue) + at +
                     " is not a colour of act1.dat)\n";
        return false;
      }
      answer.indices.push_back(static_cast<std::uint8_t>(index));
    }
  }
  return true;
}

// A big-endian 32-bit field of `file` at `at`, which must be within it.
std::uint32_t big_endian_32(const Bytes& file, std::size_t at) {
  return std::uint32_t{file[at]} << 24 | std::uint32_t{file[at + 1]} << 16 |
         std::uint32_t{file[at + 2]} << 8 | file[at + 3];
}

// Whether the signature and IHDR make a sheet's header: IHDR first, of 13 bytes and a right
// CRC, both sides from 1 to kMaxSheetSide and at most kMaxSheetPixels pixels, a bit depth the
// colour type takes, and methods 0 (interlace 0 or 1).
bool png_header_is_a_sheets(const Bytes& file) {
  constexpr std::size_t kIhdrEnd = kPngSignatureSize + 4 + 4 + 13 + 4;
  if (file.size() < kIhdrEnd || big_endian_32(file, 8) != 13 ||
      std::memcmp(file.data() + 12, "IHDR", 4) != 0) {
    return false;
  }
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, file.data() + 12, 4 + 13));
  if (crc != big_endian_32(file, 29)) return false;
  const std::int64_t width = big_endian_32(file, 16);
  const std::int64_t height = big_endian_32(file, 20);
  if (width < 1 || height < 1 || width > kMaxSheetSide || height > kMaxSheetSide ||
      width * height > kMaxSheetPixels) {
    return false;
  }
  const int depth = file[24];
  bool depth_taken = false;
  switch (file[25]) {
    case kPngGrey:
      depth_taken = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
      break;
    case kPngIndexed:
      depth_taken = depth == 1 || depth == 2 || depth == 4 || depth == 8;
      break;
    case kPngRgb:
    case kPngGreyAlpha:
    case kPngRgbAlpha:
      depth_taken = depth == 8 || depth == 16;
      break;
    default:
      break;
  }
  return depth_taken && file[26] == 0 && file[27] == 0 && file[28] <= 1;
}

}  // namespace

std::string expected_png_refusal(const std::string& name, const Bytes& file) {
  std::string why = "a PNG that cannot be read whole and exactly";
  if (file.empty()) {
    why = "an empty file";
  } else if (file.size() < kPngSignatureSize ||
             std::memcmp(file.data(), kPngSignature, kPngSignatureSize) != 0) {
    why = "not a PCX or PNG picture";  // read as a PCX, and its first byte is not 0x0A
  } else if (!png_header_is_a_sheets(file)) {
    why = "a PNG whose header is broken or gives sides past a sheet's limits";
  }
  return "can't open " + name + " (" + why + ")\n";
}

PngSheetAnswer expected_png_sheet_answer(const std::string& name, const Bytes& file,
                                         const Bytes& colours) {
  PngSheetAnswer answer;
  const DecodedPng d = decode_png(file);
  if (!d.ok) {
    answer.out = expected_png_refusal(name, file);
    return answer;
  }
  const std::string not_good = name + " is not a good .png Font";
  if (d.colour_type == kPngIndexed) {
    answer.indices.assign(d.samples.begin(), d.samples.end());
    answer.err = expected_used_colours_warning(name, answer.indices, d.plte, colours);
  } else if (!colour_indices(not_good, d, colours, answer)) {
    return answer;
  }
  if (d.width % 16 != 0 || d.height % 16 != 0) {
    answer.out = not_good + " (" + std::to_string(d.width) + " x " + std::to_string(d.height) +
                 " pixels; both sides must be multiples of 16)\n";
    answer.err.clear();
    return answer;
  }
  answer.font = true;
  answer.cell_width = d.width / 16;
  answer.cell_height = d.height / 16;
  answer.out = sheet_run_messages(answer.cell_width, answer.cell_height, ".png");
  return answer;
}

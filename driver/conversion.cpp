// One conversion: the run of the direction its name selects; the names of its outputs; and the
// steps both runs take through the front end.
#include "driver/conversion.h"

#include <cctype>

#include "dc6/dc6_encoder.h"
#include "driver/messages.h"
#include "driver/runs.h"
#include "pcx/pcx_encoder.h"
#include "pcx/pcx_format.h"
#include "png/png_encoder.h"
#include "system/files.h"

int convert(const std::string& input_name, const ConversionOptions& options, ConversionIo& io,
            Messages& messages) {
  // The name is used as given; only the choice of direction ignores case.
  if (names_dc6_font(input_name)) return run_font_to_sheet(input_name, options, io, messages);
  return run_sheet_to_font(input_name, options, io, messages);
}

// --- Names --------------------------------------------------------------------------------

namespace {

// The "C" locale's classes: 'A' to 'Z' and 'a' to 'z' only.
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

unsigned char byte_at(const std::string& s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}

// 10xx xxxx: the second, third or fourth byte of a character in UTF-8.
bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// True when s[from, end) is UTF-8 as the standard defines it: no overlong form, no surrogate,
// nothing above U+10FFFF, no character cut short.
bool is_valid_utf8(const std::string& s, std::size_t from) {
  std::size_t i = from;
  while (i < s.size()) {
    const unsigned char lead = byte_at(s, i);
    std::size_t length = 1;
    // The range of the byte after the lead, where it is narrower than 80..BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // below: overlong
      if (lead == 0xED) high = 0x9F;  // above: surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;   // below: overlong
      if (lead == 0xF4) high = 0x8F;  // above: beyond U+10FFFF
    } else {
      return false;  // a continuation byte, an overlong lead (C0, C1) or F5..FF
    }
    if (s.size() - i < length) return false;
    const unsigned char second = byte_at(s, i + 1);
    if (second < low || second > high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (!is_continuation(byte_at(s, i + k))) return false;
    }
    i += length;
  }
  return true;
}

// Where the last four characters of name[base, end) begin; npos when it has fewer than four.
// Where that part is valid UTF-8 a character is a code point, so that none is cut in two;
// otherwise it is a byte.
std::size_t last_four_characters(const std::string& name, std::size_t base) {
  const bool utf8 = is_valid_utf8(name, base);
  std::size_t start = name.size();
  for (int found = 0; found < 4; ++found) {
    if (start == base) return std::string::npos;
    --start;
    while (utf8 && is_continuation(byte_at(name, start))) --start;  // valid: a lead byte precedes
  }
  return start;
}

}  // namespace

bool names_dc6_font(const std::string& name) {
  static const char kExtension[] = ".dc6";
  for (std::size_t start = file_name_start(name); start + 4 <= name.size(); ++start) {
    std::size_t i = 0;
    while (i < 4 && std::tolower(static_cast<unsigned char>(name[start + i])) == kExtension[i]) ++i;
    if (i == 4) return true;
  }
  return false;
}

const char* sheet_extension(SheetFormat format) {
  return format == SheetFormat::png ? ".png" : ".pcx";
}

std::string make_output_name(const std::string& input_name, const char* extension) {
  const std::size_t base = file_name_start(input_name);
  const std::size_t last_four = last_four_characters(input_name, base);
  const bool short_name = last_four == std::string::npos;
  // The characters the extension replaces, or for a short name those it follows.
  const std::size_t replaced = short_name ? base : last_four;
  const std::size_t kept = short_name ? input_name.size() : replaced;
  // The extension takes their case: upper case when they hold an upper-case letter and no
  // lower-case one, so that FONT.DC6 and FONT.PCX turn into each other. Only ASCII letters
  // count: no byte of a character beyond ASCII is one.
  bool upper = false;
  bool lower = false;
  for (std::size_t i = replaced; i < input_name.size(); ++i) {
    upper = upper || is_upper(input_name[i]);
    lower = lower || is_lower(input_name[i]);
  }
  std::string output = input_name.substr(0, kept) + extension;
  if (upper && !lower) {
    for (std::size_t i = kept; i < output.size(); ++i) {
      output[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(output[i])));
    }
  }
  return output;
}

// --- The steps both runs take -------------------------------------------------------------

PaletteRead read_palette(ConversionIo& io, PaletteColours& colours, std::string& name_shown) {
  PaletteFileBytes bytes{};
  const PaletteRead read = io.read_palette(bytes, name_shown);
  if (read != PaletteRead::ok) return read;
  // The file holds blue, green and red; a picture red, green and blue.
  for (std::size_t i = 0; i < kPaletteBytes; i += 3) {
    colours[i] = pcx_channel_of(static_cast<unsigned>(bytes[i + 2] >> 2));
    colours[i + 1] = pcx_channel_of(static_cast<unsigned>(bytes[i + 1] >> 2));
    colours[i + 2] = pcx_channel_of(static_cast<unsigned>(bytes[i] >> 2));
  }
  return PaletteRead::ok;
}

bool refuses_output(ConversionIo& io, const std::string& output_name, Messages& messages) {
  switch (io.check_output(output_name)) {
    case OutputCheck::ok:
      return false;
    case OutputCheck::is_input:
      say_output_is_input(messages, output_name);
      return true;
    case OutputCheck::other_input:
      say_output_is_other_input(messages, output_name);
      return true;
    case OutputCheck::already_written:
      say_output_already_written(messages, output_name);
      return true;
  }
  return true;
}

namespace {

bool deliver_to_output(void* target, const std::uint8_t* bytes, std::size_t size) {
  return static_cast<ConversionIo*>(target)->write_output(bytes, size);
}

}  // namespace

CommitResult write_sheet(ConversionIo& io, const std::string& output_name, SheetFormat format,
                         const GlyphSheet* sheet, const PaletteColours& colours) {
  if (!io.open_output(output_name)) return CommitResult::failed;
  // Both coders hand their bytes to one sink, and give the sheet the same colours.
  const bool streamed = format == SheetFormat::png
                            ? stream_sheet_png(sheet, colours, deliver_to_output, &io)
                            : stream_sheet_pcx(sheet, colours, deliver_to_output, &io);
  if (!streamed) return CommitResult::failed;
  return io.commit_output();
}

CommitResult write_font(ConversionIo& io, const std::string& output_name, const GlyphSheet* sheet,
                        std::int32_t cell_width, std::int32_t cell_height) {
  const Dc6Image dc6 = build_dc6_font(sheet, cell_width, cell_height);
  if (!dc6.bytes.data || !io.open_output(output_name) ||
      !io.write_output(dc6.bytes.data.get(), dc6.bytes.size)) {
    return CommitResult::failed;
  }
  return io.commit_output();
}

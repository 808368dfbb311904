// STUB: a stand-in for the converter's run in memory, so that the module, the page and their
// tests run end to end before the formats build without the graphics library. It converts
// nothing: a font's bytes are not read and a made-up sheet stands for its sheet; a sheet gives
// no font. Every message it writes begins "stub:". Only the output's name (the command line's
// own rule) and the sheet's coding (the project's PCX writer, and libspng over zlib for PNG)
// are the real thing.
#include <spng.h>

#include <cstring>

#include "driver/output_name.h"
#include "pcx/pcx_writer.h"
#include "web/web_conversion.h"

const int kWebConversionIsStub = 1;

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 12;
constexpr int kSheetWidth = 16 * kCellWidth;
constexpr int kSheetHeight = 16 * kCellHeight;

// Cell c shows the eight bits of c as bars, the highest on the left, in index 1 + c % 255.
void draw_made_up_sheet(std::uint8_t* pixels) {
  for (int y = 0; y < kSheetHeight; ++y) {
    for (int x = 0; x < kSheetWidth; ++x) {
      const int code = y / kCellHeight * 16 + x / kCellWidth;
      const int bit = 7 - x % kCellWidth;
      const int row = y % kCellHeight;
      const bool on = row >= 2 && row < kCellHeight - 2 && (code >> bit & 1) != 0;
      pixels[y * kSheetWidth + x] = on ? static_cast<std::uint8_t>(1 + code % 255) : 0;
    }
  }
}

const std::uint8_t* sheet_row(const void* pixels, int y) {
  return static_cast<const std::uint8_t*>(pixels) + y * kSheetWidth;
}

int spng_to_memory(spng_ctx*, void* user, void* bytes, std::size_t size) {
  return append_bytes(*static_cast<OwnedBytes*>(user), bytes, size) ? 0 : SPNG_IO_ERROR;
}

// An 8-bit indexed PNG of the sheet with its 256 colours.
bool encode_png(const WebResult& sheet, OwnedBytes& out) {
  spng_ctx* png = spng_ctx_new(SPNG_CTX_ENCODER);
  if (png == nullptr) return false;
  spng_ihdr ihdr = {};
  ihdr.width = static_cast<std::uint32_t>(sheet.sheet_width);
  ihdr.height = static_cast<std::uint32_t>(sheet.sheet_height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_INDEXED;
  spng_plte plte = {};
  plte.n_entries = 256;
  for (int i = 0; i < 256; ++i) {
    plte.entries[i].red = sheet.sheet_colours[3 * i];
    plte.entries[i].green = sheet.sheet_colours[3 * i + 1];
    plte.entries[i].blue = sheet.sheet_colours[3 * i + 2];
  }
  const std::size_t size = sheet.sheet_pixels.size;
  const bool ok = spng_set_png_stream(png, spng_to_memory, &out) == 0 &&
                  spng_set_ihdr(png, &ihdr) == 0 && spng_set_plte(png, &plte) == 0 &&
                  spng_encode_image(png, sheet.sheet_pixels.data.get(), size, SPNG_FMT_PNG,
                                    SPNG_ENCODE_FINALIZE) == 0;
  spng_ctx_free(png);
  return ok;
}

void make_up_sheet(const WebInput& input, WebResult& result) {
  if (input.palette == nullptr || input.palette_size < 768) {
    result.err = "stub: the palette file \"" + input.palette_name + "\" has no 768 bytes\n";
    return;
  }
  // The palette file holds blue, green and red, of which six bits a channel are kept.
  std::uint8_t palette6[kPcxPalette6Bytes];
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) palette6[3 * i + c] = input.palette[3 * i + 2 - c] >> 2;
  }
  for (std::size_t i = 0; i < sizeof palette6; ++i) {
    const unsigned six = palette6[i];
    result.sheet_colours[i] = static_cast<std::uint8_t>(six << 2 | six >> 4);
  }
  if (!reserve_bytes(result.sheet_pixels, kSheetWidth * kSheetHeight)) return;
  result.sheet_pixels.size = kSheetWidth * kSheetHeight;
  result.sheet_width = kSheetWidth;
  result.sheet_height = kSheetHeight;
  draw_made_up_sheet(result.sheet_pixels.data.get());

  const PcxSheetRows rows = {kSheetWidth, kSheetHeight, result.sheet_pixels.data.get(), sheet_row};
  const bool written = input.png ? encode_png(result, result.output)
                                 : encode_pcx_picture(rows, palette6, result.output);
  if (!written) {
    result.err = "stub: the sheet could not be coded\n";
    return;
  }
  result.output_name = make_output_name(input.name, input.png ? ".png" : ".pcx");
  result.status = 0;
}

}  // namespace

void convert_for_web(const WebInput& input, WebResult& result) {
  result.out = "stub: this build converts nothing yet; the " + std::to_string(input.size) +
               " bytes of " + input.name + " were not read";
  if (input.png) result.out += " (--png)";
  if (input.by_colour) result.out += " (--by-colour)";
  result.out += "\n";
  if (names_dc6_font(input.name)) {
    result.out += "stub: a made-up sheet of 8 * 12 cells, each showing its code's bits\n";
    make_up_sheet(input, result);
  } else {
    result.out += "stub: no font is made from a sheet\n";
  }
}

// No graphics library, for the web page: nothing to start, and this program's own decoder for
// the form the library would read, which gives the library's pixels for every picture whose
// lines lie within its data.
#include "pcx/pcx_decoder.h"
#include "pcx/pcx_library.h"

bool start_graphics_library() { return true; }

GlyphSheetPtr decode_pcx_by_library(const std::uint8_t* data, std::size_t size,
                                    const PcxForm& form) {
  return decode_pcx_indices(data, size, form).indices;
}

// Deciding whether a DC6 file in memory is a font this program can draw.
#ifndef DEDEVUZ_DC6_DC6_CHECK_H
#define DEDEVUZ_DC6_DC6_CHECK_H

#include <cstddef>
#include <cstdint>

#include "common/owned_bytes.h"
#include "dc6/dc6_format.h"

// An image over a copy of the given bytes (for building images in memory); no data when out
// of memory.
Dc6Image dc6_image_from_bytes(const std::uint8_t* data, std::size_t size);

// Whether the image can be drawn as a font: 1 direction, 256 frames of one positive size with
// no offsets, and every frame header and run stream inside the file. Gives the cell size on
// true; on false the outputs mean nothing.
bool check_dc6_font(const Dc6Image& image, std::int32_t& cell_width, std::int32_t& cell_height);

// True when the run stream of `data_length` at `stream`, read by the length rule, lies wholly
// within the `available` bytes that follow its start.
bool dc6_run_stream_fits(const std::uint8_t* stream, std::size_t available,
                         std::int32_t data_length);

#endif  // DEDEVUZ_DC6_DC6_CHECK_H

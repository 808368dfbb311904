// Little-endian numbers in byte buffers, read and written by offset. The caller has made sure
// that the bytes lie inside the buffer.
#ifndef DEDEVUZ_COMMON_BYTE_ORDER_H
#define DEDEVUZ_COMMON_BYTE_ORDER_H

#include <cstdint>

inline int load_le16(const std::uint8_t* p) { return p[0] | p[1] << 8; }

inline std::int32_t load_le32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
      static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

inline void store_le32(std::uint8_t* p, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

#endif  // DEDEVUZ_COMMON_BYTE_ORDER_H

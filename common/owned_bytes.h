// A block of bytes that this program owns, allocated so that running out of memory is a
// result the caller can report rather than an abort.
#ifndef DEDEVUZ_COMMON_OWNED_BYTES_H
#define DEDEVUZ_COMMON_OWNED_BYTES_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

struct OwnedBytes {
  std::unique_ptr<std::uint8_t[], FreeDeleter> data;
  std::size_t size = 0;      // bytes in use
  std::size_t capacity = 0;  // bytes allocated
};

// Makes room for at least `capacity` bytes, keeping the bytes in use. False when out of memory;
// the block is then unchanged.
inline bool reserve_bytes(OwnedBytes& bytes, std::size_t capacity) {
  if (capacity <= bytes.capacity && bytes.data) return true;
  void* grown = std::realloc(bytes.data.get(), capacity == 0 ? 1 : capacity);
  if (grown == nullptr) return false;
  bytes.data.release();
  bytes.data.reset(static_cast<std::uint8_t*>(grown));
  bytes.capacity = capacity;
  return true;
}

// Appends n bytes, growing the block geometrically. False when out of memory.
inline bool append_bytes(OwnedBytes& bytes, const void* p, std::size_t n) {
  if (n > bytes.capacity - bytes.size) {
    if (n > SIZE_MAX / 2 - bytes.size) return false;
    std::size_t wanted = bytes.capacity < 4096 ? 4096 : bytes.capacity * 2;
    if (wanted < bytes.size + n) wanted = bytes.size + n;
    if (!reserve_bytes(bytes, wanted)) return false;
  }
  if (n != 0) std::memcpy(bytes.data.get() + bytes.size, p, n);
  bytes.size += n;
  return true;
}

#endif  // DEDEVUZ_COMMON_OWNED_BYTES_H

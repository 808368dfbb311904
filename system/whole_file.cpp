#include "system/whole_file.h"

#include <cstdint>

// The same on every system, over its open_regular_file and read_up_to.
ReadResult read_whole_file(const std::string& path, std::int64_t max_size, OwnedBytes& out,
                           FileSize& file_size) {
  const Descriptor file{open_regular_file(path, file_size)};
  if (file.fd < 0) return ReadResult::cannot_open;
  if (file_size > max_size) return ReadResult::too_large;
  if (static_cast<std::uint64_t>(file_size) > SIZE_MAX) return ReadResult::no_memory;
  const auto size = static_cast<std::size_t>(file_size);
  OwnedBytes block;
  if (!reserve_bytes(block, size)) return ReadResult::no_memory;
  // Fewer bytes than the size: an error, or the file shrank under us.
  if (read_up_to(file.fd, block.data.get(), size) != size) return ReadResult::cannot_open;
  block.size = size;
  out = std::move(block);
  return ReadResult::ok;
}

// Files and their names: the steps that are the same on every system, over each system's own
// calls (files_posix.cpp, files_windows.cpp).
#include "system/files.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "system/files_parts.h"
#include "system/process.h"

// --- Path names ---------------------------------------------------------------------------

std::size_t file_name_start(const std::string& path) {
#ifdef _WIN32
  // "C:name" is "name" in the current directory of drive C: the drive prefix ends the
  // directory part as a separator does. A colon elsewhere ("name:stream") is not a drive.
  const std::size_t separator = path.find_last_of("/\\");
  if (separator != std::string::npos) return separator + 1;
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive ? 2 : 0;
#else
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
#endif
}

std::string directory_of(const std::string& path) {
  const std::size_t start = file_name_start(path);
  if (start == 0) return ".";
  std::string directory = path.substr(0, start);
  const char last = directory.back();
#ifdef _WIN32
  const bool root = directory.size() == 1 || directory[directory.size() - 2] == ':';
  if ((last == '/' || last == '\\') && !root) directory.pop_back();
#else
  if (last == '/' && directory.size() > 1) directory.pop_back();
#endif
  return directory;
}

// --- Reading a whole input ----------------------------------------------------------------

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

// --- Writing an output all or nothing -----------------------------------------------------
// The output file's steps that are the same on every system, over each system's own calls.

std::string temp_name_for(const std::string& path, std::uint64_t salt) {
  std::string base = file_name_part(path);
  std::size_t keep = base.size() < 200 ? base.size() : 200;
  while (keep > 0 && keep < base.size() &&
         (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) {
    --keep;
  }
  base.resize(keep);
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 8; ++i) {
    suffix += kLetters[salt % 36];
    salt /= 36;
  }
  return directory_part(path) + "." + base + "." + suffix;
}

namespace {

std::uint64_t fresh_salt(unsigned attempt) {
  std::uint64_t x = salt_seed() ^ attempt;
  // splitmix64's finaliser: nearby inputs give unrelated names.
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

bool make_temp_file(OutputFile& file, TempAttemptFn attempt) {
  for (unsigned n = 0; n < 100; ++n) {
    const InterruptionHeld held;
    std::string temp = temp_name_for(file.path, fresh_salt(n));
    switch (attempt(file, temp)) {
      case TempAttempt::name_taken:
        continue;
      case TempAttempt::failed:
        return false;
      case TempAttempt::made:
        file.temp_path = std::move(temp);
        set_pending_temp(file.temp_path.c_str());
        return true;
    }
  }
  return false;
}

void remove_temp(OutputFile& file) {
  const InterruptionHeld held;
  if (file.fd >= 0) close_descriptor(file.fd);
  file.fd = -1;
  file.unnamed = false;
  if (!file.temp_path.empty()) remove_named_file(file.temp_path);
  set_pending_temp(nullptr);
  file.temp_path.clear();
}

OutputFile::~OutputFile() {
  if (fd >= 0 || !temp_path.empty()) remove_temp(*this);
}

std::string kept_output_name(const std::string& path) { return path + ".bak"; }

namespace {

// True when the two descriptors, opened just now, hold `size` bytes each, the same.
bool same_bytes(int a, int b, std::int64_t size) {
  constexpr std::size_t kPiece = std::size_t{1} << 16;
  std::vector<std::uint8_t> piece_a(kPiece);
  std::vector<std::uint8_t> piece_b(kPiece);
  for (std::int64_t left = size; left > 0;) {
    const std::size_t n =
        left < static_cast<std::int64_t>(kPiece) ? static_cast<std::size_t>(left) : kPiece;
    if (read_up_to(a, piece_a.data(), n) != n || read_up_to(b, piece_b.data(), n) != n ||
        std::memcmp(piece_a.data(), piece_b.data(), n) != 0) {
      return false;
    }
    left -= static_cast<std::int64_t>(n);
  }
  return true;
}

// Gives the older output at `path` a fresh hidden name of its own beside it, in `hidden`: a
// second name where the file system has hard links, so that `path` keeps naming it; elsewhere
// (FAT, exFAT) its only one, `moved` then set. False when neither can be done.
bool name_older_output(const std::string& path, std::string& hidden, bool& moved) {
  moved = false;
  for (unsigned n = 0; n < 100; ++n) {
    hidden = temp_name_for(path, fresh_salt(n + 100));
    switch (link_file(path, hidden)) {
      case TempAttempt::made:
        return true;
      case TempAttempt::name_taken:
        continue;
      case TempAttempt::failed:
        moved = rename_file(path, hidden);
        return moved;
    }
  }
  return false;
}

}  // namespace

bool old_output_differs(const OutputFile& file) {
  int old_fd = -1;
  std::int64_t old_size = 0;
  switch (open_old_output(file.path, old_fd, old_size)) {
    case OldOutputKind::none:
    case OldOutputKind::other:
      return false;  // nothing whose bytes the new file would take the place of
    case OldOutputKind::regular:
      break;
  }
  if (old_fd < 0) return true;  // it cannot be read: kept, to be safe
  const Descriptor old_file{old_fd};
  int new_fd = -1;
  std::int64_t new_size = 0;
  if (open_old_output(file.temp_path, new_fd, new_size) != OldOutputKind::regular || new_fd < 0) {
    return true;
  }
  const Descriptor new_file{new_fd};
  return old_size != new_size || !same_bytes(new_fd, old_fd, old_size);
}

OutputCommit put_in_place(const OutputFile& file, bool keep_old) {
  if (!keep_old) {
    return rename_file(file.temp_path, file.path) ? OutputCommit::written : OutputCommit::failed;
  }
  std::string hidden;
  bool moved = false;
  if (!name_older_output(file.path, hidden, moved)) return OutputCommit::failed;
  if (!rename_file(file.temp_path, file.path)) {
    if (moved) {
      rename_file(hidden, file.path);
    } else {
      remove_named_file(hidden);
    }
    return OutputCommit::failed;
  }
  if (rename_file(hidden, kept_output_name(file.path))) return OutputCommit::written_old_kept;
  // The older output cannot take its .bak name (a directory there, a name too long): it goes
  // back in its place, over the new file, rather than be lost behind a hidden name.
  rename_file(hidden, file.path);
  return OutputCommit::failed;
}

bool open_output_file(const std::string& path, OutputFile& file) {
  install_interruption_cleanup();
  file.path = path;
  file.failed = false;
  file.unnamed = false;
  if (open_unnamed_output(file)) return true;
  // A name of our own, made new, with the mode every new file gets.
  return make_temp_file(file, create_temp_file);
}

bool write_file_replacing(const std::string& path, const void* data, std::size_t size) {
  OutputFile file;
  return open_output_file(path, file) && write_output_bytes(file, data, size) &&
         commit_output_file(file) != OutputCommit::failed;
}

// The output file's steps that are the same on every system, over each system's own calls.
#include "system/output_file.h"

#include "system/interruption.h"
#include "system/output_file_parts.h"
#include "system/path_names.h"
#include "system/whole_file.h"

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
         commit_output_file(file);
}

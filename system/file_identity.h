// Whether two names lead to one file: the check that keeps an output from replacing its input.
#ifndef DEDEVUZ_SYSTEM_FILE_IDENTITY_H
#define DEDEVUZ_SYSTEM_FILE_IDENTITY_H

#include <cstdint>
#include <string>

// A name and the file it leads to, looked up once: a run of many names looks up each file it
// reads once, not again for every output.
struct FileIdentity {
  std::string path;
  bool exists = false;       // the name leads to a file (links followed, as a write follows them)
  std::uint64_t device = 0;  // POSIX: the device; Windows: the volume's serial number
  std::uint64_t number = 0;  // POSIX: the inode; Windows: the file index on the volume
  // POSIX: what else the file shows (size, times to the nanosecond, links), which decides
  // where a directory that gives each spelling of a name an inode of its own cannot be listed.
  std::int64_t size = 0;
  std::int64_t modified_seconds = 0;
  std::int64_t modified_nanoseconds = 0;
  std::int64_t changed_seconds = 0;
  std::int64_t changed_nanoseconds = 0;
  std::uint64_t links = 0;
};

FileIdentity identify_file(const std::string& path);

// True when writing the output would replace `file`: the two names are equal, or both lead to
// one existing file (the same device and inode, or, on a file system that ignores case and
// numbers each spelling apart, names that differ in case only in one directory, however the
// directory itself is spelled; on Windows the same volume and file index).
bool output_replaces(const FileIdentity& output, const FileIdentity& file);

// True when writing `output_path` would replace the file `input_path` names.
inline bool output_is_input(const std::string& input_path, const std::string& output_path) {
  return output_replaces(identify_file(output_path), identify_file(input_path));
}

#endif  // DEDEVUZ_SYSTEM_FILE_IDENTITY_H

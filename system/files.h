// Files and their names: where a name's directory part ends, an input read whole, whether
// two names lead to one file, an output written all or nothing, where the executable is.
#ifndef DEDEVUZ_SYSTEM_FILES_H
#define DEDEVUZ_SYSTEM_FILES_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/owned_bytes.h"

// --- Path names ---------------------------------------------------------------------------
// Where a path's directory part ends and its file-name part begins: on POSIX systems after a
// '/'; on Windows after a '/', a '\' or a drive prefix ("C:").

// The index of the first character of the file-name part: just after the last character that
// ends a directory part, or 0.
std::size_t file_name_start(const std::string& path);

// The directory part, with the separator (or drive prefix) that ends it: "" for a bare name,
// so that directory_part(p) + file_name_part(p) == p.
inline std::string directory_part(const std::string& path) {
  return path.substr(0, file_name_start(path));
}

inline std::string file_name_part(const std::string& path) {
  return path.substr(file_name_start(path));
}

// The directory that holds the path's file, as a name to open: "." for a bare name, the
// directory part without its last separator but for a root ("/", "C:\").
std::string directory_of(const std::string& path);

// --- Reading a whole input ----------------------------------------------------------------
// Reading a whole input file into memory, and the read-only descriptor it is read through.

// A file's size in bytes, 64 bits wide on every system (Windows' long has 32).
using FileSize = std::int64_t;

enum class ReadResult {
  ok,
  cannot_open,  // missing, unreadable, not a regular file, or not read in full
  no_memory,    // the file is there but a block of its size cannot be had
  too_large,    // larger than the largest the caller can need: not read
};

// A read-only descriptor of the regular file at `path`, opened without waiting on a FIFO or a
// device; -1 when it cannot be opened or is not a regular file. `size` receives its size. (On
// Windows a C runtime descriptor of the file's handle, in binary mode.)
int open_regular_file(const std::string& path, FileSize& size);

// Closes a descriptor that open_regular_file or the output file opened.
void close_descriptor(int fd);

// A descriptor closed when it goes out of scope.
struct Descriptor {
  int fd;
  explicit Descriptor(int descriptor) : fd(descriptor) {}
  ~Descriptor() {
    if (fd >= 0) close_descriptor(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
};

// Reads up to `size` bytes into `out`, as many as the file gives before its end or an error;
// answers how many were read.
std::size_t read_up_to(int fd, void* out, std::size_t size);

// Reads the whole regular file at `path` into `out` (sized exactly to the file), without
// waiting on a FIFO or a device, unless it is larger than `max_size` bytes. `file_size`
// receives the file's size as soon as it is known.
ReadResult read_whole_file(const std::string& path, std::int64_t max_size, OwnedBytes& out,
                           FileSize& file_size);

// True when nothing at all lies at `path`: no file, directory, link or other entry of that
// name, no directory to hold it, or a name too long for any file. Tells a file that is
// missing from one that is there but cannot be read.
bool no_file_at(const std::string& path);

// --- File identity ------------------------------------------------------------------------
// Whether two names lead to one file: the check that keeps an output from replacing its input.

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

// --- Writing an output all or nothing -----------------------------------------------------

// Where the file system allows it (O_TMPFILE: ext4, XFS, Btrfs, tmpfs...) the bytes go to a file
// with no name in the output's directory, which is given a name only once it is complete; elsewhere
// to a new file with a hidden temporary name there. Either way the file is flushed to the disk and
// then renamed over the output, and the directory flushed after. Until then an older file of that
// name keeps its bytes; a failed write, an abandoned file or an interrupted run
// (system/process.h) leaves nothing behind, and with a file of no name neither does a run
// killed outright (SIGKILL). On Windows the file is always named. An older output whose bytes
// differ from the new ones is kept beside it as PATH.bak.

// One output in the making; at most one exists at a time. Its destructor removes the
// temporary file unless commit_output_file has renamed it.
struct OutputFile {
  std::string path;       // the name the file takes when complete
  std::string temp_path;  // its temporary name; empty while it has none
  // On Windows a C runtime descriptor of the file's handle.
  int fd = -1;
  bool unnamed = false;  // made with O_TMPFILE: no name until commit_output_file links it
  bool failed = false;   // a write has failed: commit_output_file will refuse
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
};

// Creates the file for `path`, mode 0666 less the umask. False when it cannot be created
// (nothing is left behind then).
bool open_output_file(const std::string& path, OutputFile& file);

// Appends `size` bytes. False, and `file.failed` set, when they could not all be written.
bool write_output_bytes(OutputFile& file, const void* data, std::size_t size);

enum class OutputCommit {
  // Nothing is in place: a write, the flush, the close or a rename failed, and the file is
  // removed. An older output, and an older PATH.bak, keep their bytes.
  failed,
  // In place. There was no older output, or it had the same bytes, or it was no regular file
  // (a link, whose target keeps its bytes; a FIFO).
  written,
  // In place, and the older output, whose bytes differ from the new ones (or could not be
  // read to compare), is kept as PATH.bak, in place of an older PATH.bak.
  written_old_kept,
};

// Flushes the file to the disk, closes it and renames it over `path`, then flushes the
// directory. On POSIX systems a replaced output of the running user's (a regular file, never
// one reached through a link) lends the new file its permission bits, its group and its access
// ACL, where the user and the file system may set them; another user's lends nothing, and the
// new file keeps the mode of any new file. An older output whose bytes differ is first given a
// second name (a hard link; where the file system has none, it is renamed), so that `path`
// always names one of the two, and takes PATH.bak once the new file has its name.
OutputCommit commit_output_file(OutputFile& file);

// The name an older output is kept under: "PATH.bak".
std::string kept_output_name(const std::string& path);

// The whole of `size` bytes as the file `path`, all or nothing as above. False when it failed.
bool write_file_replacing(const std::string& path, const void* data, std::size_t size);

// --- The executable's path ----------------------------------------------------------------
// Where the running program's executable is.

// The path of the running executable, as the system writes it ("/usr/lib/dedevuz/dedevuz",
// "C:\tools\dedevuz.exe"). POSIX systems: links resolved; the system names the executable
// where it can, and otherwise it is found from `program_path` (argument 0) as a shell finds a
// command, through PATH when the name has no '/'. Windows: the system names it. Empty when it
// cannot be found.
std::string real_executable_path(const char* program_path);

#endif  // DEDEVUZ_SYSTEM_FILES_H

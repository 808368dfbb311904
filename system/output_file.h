// Writing an output file all or nothing.
#ifndef DEDEVUZ_SYSTEM_OUTPUT_FILE_H
#define DEDEVUZ_SYSTEM_OUTPUT_FILE_H

// Where the file system allows it (O_TMPFILE: ext4, XFS, Btrfs, tmpfs...) the bytes go to a file
// with no name in the output's directory, which is given a name only once it is complete; elsewhere
// to a new file with a hidden temporary name there. Either way the file is flushed to the disk and
// then renamed over the output, and the directory flushed after. Until then an older file of that
// name keeps its bytes; a failed write, an abandoned file or an interrupted run
// (system/interruption.h) leaves nothing behind, and with a file of no name neither does a run
// killed outright (SIGKILL). On Windows the file is always named. An older output whose bytes
// differ from the new ones is kept beside it as PATH.bak.

#include <cstddef>
#include <string>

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

#endif  // DEDEVUZ_SYSTEM_OUTPUT_FILE_H

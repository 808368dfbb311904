// Writing an output file all or nothing. The bytes go to a new file with a hidden temporary
// name in the output's directory, which takes the output's name only once it is complete and
// closed. Until then an older file of that name keeps its bytes, and a failed write, an
// abandoned file or a run ended by SIGINT, SIGTERM or SIGHUP leaves nothing behind (on Windows:
// Ctrl-C, Ctrl-Break or the closing of the console; see files/interruption.h).
#ifndef DEDEVUZ_FILES_OUTPUT_FILE_H
#define DEDEVUZ_FILES_OUTPUT_FILE_H

#include <cstddef>
#include <string>

// One output in the making; at most one exists at a time. Its destructor removes the
// temporary file unless commit_output_file has renamed it.
struct OutputFile {
  std::string path;       // the name the file takes when complete
  std::string temp_path;  // where its bytes go until then
  // On Windows a C runtime descriptor of the file's handle.
  int fd = -1;
  bool failed = false;  // a write has failed: commit_output_file will refuse
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
};

// Creates the temporary file for `path`, mode 0666 less the umask. False when it cannot be
// created (nothing is left behind then).
bool open_output_file(const std::string& path, OutputFile& file);

// Appends `size` bytes. False, and `file.failed` set, when they could not all be written.
bool write_output_bytes(OutputFile& file, const void* data, std::size_t size);

// Closes the file and gives it its name, replacing any file there. False when any write, the
// close or the rename failed; the temporary file is removed then.
bool commit_output_file(OutputFile& file);

// The whole of `size` bytes as the file `path`, all or nothing as above.
bool write_file_replacing(const std::string& path, const void* data, std::size_t size);

// True when writing `output_path` would replace the file `input_path` names: the two names
// are equal, or both lead to one existing file (the same device and inode, or, on a file
// system that ignores case, two spellings of one directory entry).
bool output_is_input(const std::string& input_path, const std::string& output_path);

#endif  // DEDEVUZ_FILES_OUTPUT_FILE_H

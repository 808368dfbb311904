#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "system/executable_path.h"

namespace {

// The real path of `path` (links resolved); empty when it does not exist.
std::string real_path(const std::string& path) {
  std::unique_ptr<char, void (*)(void*)> resolved(realpath(path.c_str(), nullptr), std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

bool is_executable_file(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The command `name` (no '/') as a shell finds it: the first executable regular file of that
// name in the directories of PATH, an empty entry meaning the current directory.
std::string find_in_path(const std::string& name) {
  const char* variable = std::getenv("PATH");
  std::string search;
  if (variable != nullptr) {
    search = variable;
  } else {  // the system's default search path
    const std::size_t n = confstr(_CS_PATH, nullptr, 0);
    if (n > 0) {
      search.resize(n);
      confstr(_CS_PATH, &search[0], n);
      search.resize(n - 1);
    }
  }
  std::size_t start = 0;
  while (start <= search.size()) {
    std::size_t end = search.find(':', start);
    if (end == std::string::npos) end = search.size();
    const std::string directory = end == start ? "." : search.substr(start, end - start);
    const std::string candidate = directory + "/" + name;
    if (is_executable_file(candidate)) return candidate;
    start = end + 1;
  }
  return std::string();
}

}  // namespace

std::string real_executable_path(const char* program_path) {
  // Linux names the running executable here, already resolved.
  std::string path(PATH_MAX, '\0');
  const ssize_t n = readlink("/proc/self/exe", &path[0], path.size());
  if (n > 0 && static_cast<std::size_t>(n) < path.size()) {
    path.resize(static_cast<std::size_t>(n));
    return path;
  }
  if (program_path == nullptr || *program_path == '\0') return std::string();
  const std::string given = program_path;
  if (given.find('/') != std::string::npos) return real_path(given);
  const std::string found = find_in_path(given);
  return found.empty() ? std::string() : real_path(found);
}

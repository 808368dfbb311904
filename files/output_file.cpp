#include "files/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

// --- Removing the temporary file when a signal ends the run ----------------------------------

// The temporary file of the output in the making, for the signal handler; null when none.
std::atomic<const char*> g_pending_temp{nullptr};
static_assert(ATOMIC_POINTER_LOCK_FREE == 2, "the signal handler reads the pointer");

const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_pending_temp_and_die(int signal_number) {
  const char* temp = g_pending_temp.load();
  if (temp != nullptr) unlink(temp);
  // SA_RESETHAND has restored the default action; the signal is blocked until this handler
  // returns, and then ends the run with the status it always gives.
  raise(signal_number);
}

void install_cleanup_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal_number : kCleanupSignals) {
    struct sigaction old_action;
    if (sigaction(signal_number, nullptr, &old_action) != 0) continue;
    if (old_action.sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup: stays ignored
    struct sigaction action = {};
    action.sa_handler = remove_pending_temp_and_die;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigaction(signal_number, &action, nullptr);
  }
}

// Holds back the cleanup signals while the temporary file is created or renamed and its name
// published or withdrawn, so that the handler never misses a file or removes a renamed one.
struct CleanupSignalsHeld {
  sigset_t previous;
  CleanupSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : kCleanupSignals) sigaddset(&held, signal_number);
    sigprocmask(SIG_BLOCK, &held, &previous);
  }
  ~CleanupSignalsHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
  CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
  CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;
};

// --- Names ---------------------------------------------------------------------------------

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string file_name_of(const std::string& path) {
  return path.substr(path.rfind('/') + 1);  // npos + 1 == 0
}

// ".<name>.<8 letters>" beside the output. At most 200 bytes of the output's name are kept
// (cut between characters of UTF-8), so that the temporary name stays within the 255-byte
// limit of one file name even when the output's own name is close to it.
std::string temp_name_for(const std::string& path, std::uint64_t salt) {
  std::string base = file_name_of(path);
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
  const std::string directory = directory_of(path);
  return (directory == "/" ? "" : directory) + "/." + base + "." + suffix;
}

std::uint64_t fresh_salt(unsigned attempt) {
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t x = static_cast<std::uint64_t>(now.tv_nsec) ^
                    static_cast<std::uint64_t>(now.tv_sec) << 30 ^
                    static_cast<std::uint64_t>(getpid()) << 20 ^ attempt;
  // splitmix64's finaliser: nearby inputs give unrelated names.
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

bool equal_ignoring_ascii_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The "C" locale: tolower changes 'A' to 'Z' only.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// True when the directory lists entries under both exact names. On a file system that ignores
// case two spellings of one name cannot both be listed; where the directory cannot be read,
// false, so that the caller takes the safe side.
bool directory_lists_both(const std::string& directory, const std::string& a,
                          const std::string& b) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return false;
  bool seen_a = false;
  bool seen_b = false;
  while (const dirent* entry = readdir(dir)) {
    seen_a = seen_a || a == entry->d_name;
    seen_b = seen_b || b == entry->d_name;
  }
  closedir(dir);
  return seen_a && seen_b;
}

void remove_temp(OutputFile& file) {
  const CleanupSignalsHeld held;
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
  if (!file.temp_path.empty()) unlink(file.temp_path.c_str());
  g_pending_temp.store(nullptr);
  file.temp_path.clear();
}

}  // namespace

OutputFile::~OutputFile() {
  if (fd >= 0 || !temp_path.empty()) remove_temp(*this);
}

bool open_output_file(const std::string& path, OutputFile& file) {
  install_cleanup_handlers();
  file.path = path;
  file.failed = false;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const CleanupSignalsHeld held;
    std::string temp = temp_name_for(path, fresh_salt(attempt));
    // A name of our own, made new (O_EXCL), with the mode every new file gets: nothing needs
    // changing afterwards, where a file system might not allow it.
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      if (errno == EEXIST || errno == EINTR) continue;
      return false;
    }
    file.fd = fd;
    file.temp_path = std::move(temp);
    g_pending_temp.store(file.temp_path.c_str());
    return true;
  }
  return false;
}

bool write_output_bytes(OutputFile& file, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0 && !file.failed) {
    const ssize_t n = write(file.fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      file.failed = true;
      break;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return !file.failed;
}

bool commit_output_file(OutputFile& file) {
  if (file.fd < 0) return false;
  bool ok = !file.failed;
  {
    const CleanupSignalsHeld held;
    ok = (close(file.fd) == 0) && ok;
    file.fd = -1;
    ok = ok && rename(file.temp_path.c_str(), file.path.c_str()) == 0;
    if (ok) {
      g_pending_temp.store(nullptr);
      file.temp_path.clear();
    }
  }
  if (!ok) remove_temp(file);
  return ok;
}

bool write_file_replacing(const std::string& path, const void* data, std::size_t size) {
  OutputFile file;
  return open_output_file(path, file) && write_output_bytes(file, data, size) &&
         commit_output_file(file);
}

bool output_is_input(const std::string& input_path, const std::string& output_path) {
  if (input_path == output_path) return true;
  struct stat input;
  struct stat output;
  if (stat(input_path.c_str(), &input) != 0 || stat(output_path.c_str(), &output) != 0) {
    return false;  // one of them does not exist: nothing can be replaced by mistake
  }
  if (input.st_dev != output.st_dev) return false;
  if (input.st_ino == output.st_ino) return true;
  // Some file systems that ignore case (FAT and exFAT through FUSE among them) give every
  // spelling of a name an inode number of its own. Two spellings in one directory that the
  // directory does not list apart are one entry.
  const std::string input_name = file_name_of(input_path);
  const std::string output_name = file_name_of(output_path);
  const std::string input_prefix = input_path.substr(0, input_path.size() - input_name.size());
  const std::string output_prefix = output_path.substr(0, output_path.size() - output_name.size());
  if (input_prefix != output_prefix || !equal_ignoring_ascii_case(input_name, output_name)) {
    return false;
  }
  return !directory_lists_both(directory_of(input_path), input_name, output_name);
}

#include "tests/test_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "dc6/font_writer.h"

#include "dc6/font_writer.h"

const char* const kProgram = DEDEVUZ_BINARY;

namespace {

void remove_tree(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode)) {
    chmod(path.c_str(), 0700);
    for (const std::string& name : list_dir(path)) remove_tree(path + "/" + name);
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

}  // namespace

std::string read_text(const std::string& path) {
  if (!file_exists(path)) return "<missing>";
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return "<not a regular file>";
  Bytes b = read_file(path);
  return std::string(b.begin(), b.end());
}

void put_le16(Bytes& b, std::size_t at, int v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

int get_le16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

void put_le32(Bytes& b, std::size_t at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t get_le32(const Bytes& b, std::size_t at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

ScratchDir::ScratchDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dedevuz-test-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) std::abort();
  path = name.data();
}

ScratchDir::~ScratchDir() { remove_tree(path); }

namespace {

// The "VmHWM:" line of /proc/<pid>/status, in KiB; -1 when absent.
long resident_high_water_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// In the child, before the program starts: a mount namespace of its own in which an empty
// file system covers /proc.
bool hide_proc() {
  return unshare(CLONE_NEWNS) == 0 &&
         mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", "/proc", "tmpfs", 0, "size=16k") == 0;
}

[[noreturn]] void exec_in_child(const std::string& cwd, const std::vector<std::string>& args,
                                const std::string& program, const RunOptions& options) {
  if (chdir(cwd.c_str()) != 0) _exit(127);
  const int null_fd = open("/dev/null", O_RDWR);
  if (null_fd >= 0) {
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
  }
  if (options.address_limit != 0) {
    const rlimit limit = {options.address_limit, options.address_limit};
    setrlimit(RLIMIT_AS, &limit);
  }
  if (options.display != nullptr) {
    setenv("DISPLAY", options.display, 1);
  } else {
    unsetenv("DISPLAY");
  }
  // As from an interactive shell, whatever the test runner ignores or blocks.
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) signal(signal_number, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (options.umask >= 0) umask(static_cast<mode_t>(options.umask));
  if (options.path_env != nullptr) setenv("PATH", options.path_env, 1);
  if (options.hide_proc && !hide_proc()) _exit(126);
  if (options.measure_peak) {
    // Leak checking cannot run under a tracer.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
  }
  if (options.measure_peak) ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

// Waits for a traced child to end, reading its high-water mark at the moment it exits, while
// its memory is still there. (ru_maxrss of a forked child starts at the resident size of the
// test process it was forked from, which under the sanitizer is large.)
int wait_traced(pid_t pid, long& peak_kb) {
  int status = 0;
  bool started = false;
  while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    int deliver = 0;
    if (!started) {  // the stop after execv
      started = true;
      ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peak_kb = resident_high_water_kb(pid);
    } else {
      deliver = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
  }
  return status;
}

}  // namespace

RunResult run_program(const std::string& cwd, const std::vector<std::string>& args,
                      const std::string& program, const RunOptions& options) {
  RunResult result;
  const pid_t pid = fork();
  if (pid == 0) exec_in_child(cwd, args, program, options);
  const pid_t watchdog = fork();
  if (watchdog == 0) {
    sleep(options.deadline_seconds);
    kill(pid, SIGKILL);
    _exit(0);
  }
  int status = 0;
  if (options.measure_peak) {
    status = wait_traced(pid, result.peak_kb);
  } else {
    if (options.while_running) options.while_running(pid);
    waitpid(pid, &status, 0);
  }
  int watchdog_status = 0;
  kill(watchdog, SIGKILL);
  waitpid(watchdog, &watchdog_status, 0);
  result.timed_out = WIFEXITED(watchdog_status);  // it woke up and killed the run
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = read_text(cwd + "/stdout.txt");
  result.err = read_text(cwd + "/stderr.txt");
  return result;
}

std::string install_program_copy(const ScratchDir& dir, const Bytes& palette) {
  const std::string bin = dir.file("bin");
  mkdir(bin.c_str(), 0755);
  const std::string copy = bin + "/dedevuz";
  write_file(copy, read_file(kProgram));
  chmod(copy.c_str(), 0755);
  if (!palette.empty()) write_file(bin + "/act1.dat", palette);
  return copy;
}

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

bool file_exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> list_dir(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* d = opendir(path.c_str())) {
    while (dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
        names.push_back(e->d_name);
      }
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

Bytes make_pcx_form(int width, int height, const Bytes& pixels, const PcxLayout& layout,
                    const Bytes& palette_rgb) {
  const int least = (width * layout.bits + 7) / 8;
  const int bytes_per_line =
      layout.bytes_per_line != 0 ? layout.bytes_per_line : least + (least & 1);
  Bytes file(128, 0);
  file[0] = 0x0A;
  file[1] = 5;
  file[2] = layout.run_length ? 1 : 0;
  file[3] = static_cast<std::uint8_t>(layout.bits);
  put_le16(file, 8, width - 1);
  put_le16(file, 10, height - 1);
  put_le16(file, 12, 72);
  put_le16(file, 14, 72);
  file[65] = static_cast<std::uint8_t>(layout.planes);
  put_le16(file, 66, bytes_per_line);
  put_le16(file, 68, 1);
  const unsigned mask = (1u << layout.bits) - 1;
  for (int y = 0; y < height; ++y) {
    // The line: one plane after the other, pixel x at bit x * bits from the top of its plane.
    Bytes line(static_cast<std::size_t>(bytes_per_line) * layout.planes, layout.padding);
    for (int p = 0; p < layout.planes; ++p) {
      for (int x = 0; x < width && (x + 1) * layout.bits <= bytes_per_line * 8; ++x) {
        const unsigned field =
            (pixels[static_cast<std::size_t>(y) * width + x] >> (p * layout.bits)) & mask;
        const long bit =
            static_cast<long>(p) * bytes_per_line * 8 + static_cast<long>(x) * layout.bits;
        const int shift = 8 - layout.bits - static_cast<int>(bit % 8);
        std::uint8_t& byte = line[static_cast<std::size_t>(bit / 8)];
        byte = static_cast<std::uint8_t>((byte & ~(mask << shift)) | field << shift);
      }
    }
    if (!layout.run_length) {
      file.insert(file.end(), line.begin(), line.end());
      continue;
    }
    std::size_t x = 0;
    while (x < line.size()) {
      const std::uint8_t v = line[x];
      std::size_t run = 1;
      while (x + run < line.size() && run < 63 && line[x + run] == v) ++run;
      if (run > 1 || v >= 0xC0) file.push_back(static_cast<std::uint8_t>(0xC0 | run));
      file.push_back(v);
      x += run;
    }
  }
  if (!palette_rgb.empty()) {
    file.push_back(0x0C);
    file.insert(file.end(), palette_rgb.begin(), palette_rgb.end());
  }
  return file;
}

Bytes make_pcx(int width, int height, const Bytes& pixels, const Bytes& palette_rgb) {
  return make_pcx_form(width, height, pixels, PcxLayout(), palette_rgb);
}

DecodedPcx decode_pcx(const Bytes& file) {
  DecodedPcx d;
  if (file.size() < 128) return d;
  d.width = get_le16(file, 8) - get_le16(file, 4) + 1;
  d.height = get_le16(file, 10) - get_le16(file, 6) + 1;
  d.run_length = file[2] != 0;
  d.bits = file[3];
  d.planes = file[65];
  const int bytes_per_line = get_le16(file, 66);
  const bool indices = (d.bits == 1 || d.bits == 2 || d.bits == 4 || d.bits == 8) &&
                       d.planes >= 1 && d.bits * d.planes <= 8;
  if (!indices || d.width <= 0 || d.height <= 0 || bytes_per_line * 8 < d.width * d.bits) return d;
  const std::size_t line_bytes = static_cast<std::size_t>(bytes_per_line) * d.planes;
  const unsigned mask = (1u << d.bits) - 1;
  std::size_t pos = 128;
  d.pixels.assign(static_cast<std::size_t>(d.width) * d.height, 0);
  for (int y = 0; y < d.height; ++y) {
    Bytes line;
    while (line.size() < line_bytes) {
      if (pos >= file.size()) return d;
      std::size_t count = 1;
      std::uint8_t v = file[pos++];
      if (d.run_length && (v & 0xC0) == 0xC0) {
        count = v & 0x3F;
        if (pos >= file.size()) return d;
        v = file[pos++];
      }
      line.insert(line.end(), count, v);
    }
    if (line.size() != line_bytes) return d;  // a run crossed the end of the line
    for (int x = 0; x < d.width; ++x) {
      unsigned index = 0;
      for (int p = 0; p < d.planes; ++p) {
        const long bit = static_cast<long>(p) * bytes_per_line * 8 + static_cast<long>(x) * d.bits;
        const unsigned field =
            (line[static_cast<std::size_t>(bit / 8)] >> (8 - d.bits - bit % 8)) & mask;
        index |= field << (p * d.bits);
      }
      d.pixels[static_cast<std::size_t>(y) * d.width + x] = static_cast<std::uint8_t>(index);
    }
  }
  if (file.size() >= pos + 769 && file[file.size() - 769] == 0x0C) {
    d.palette.assign(file.end() - 768, file.end());
  }
  d.ok = true;
  return d;
}

BitmapPtr make_bitmap(int width, int height, const Bytes& pixels) {
  BitmapPtr bitmap(create_bitmap(width, height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bitmap->line[y][x] = pixels[static_cast<std::size_t>(y) * width + x];
    }
  }
  return bitmap;
}

Bytes bitmap_pixels(const GlyphSheet* bitmap) {
  Bytes pixels;
  for (int y = 0; y < bitmap->h; ++y)
    pixels.insert(pixels.end(), bitmap->line[y], bitmap->line[y] + bitmap->w);
  return pixels;
}

Bytes random_pixels(std::size_t count, std::uint32_t seed, int background_percent) {
  Bytes pixels(count);
  std::uint32_t state = seed * 2654435761u + 1;
  auto next = [&state]() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  std::size_t i = 0;
  while (i < count) {
    // Runs of 1 to 20 pixels, background or glyph, like strokes of letters.
    const std::size_t run = 1 + next() % 20;
    const bool background = static_cast<int>(next() % 100) < background_percent;
    for (std::size_t j = 0; j < run && i < count; ++j, ++i) {
      pixels[i] = background ? 0 : static_cast<std::uint8_t>(1 + next() % 255);
    }
  }
  return pixels;
}

Bytes assemble_dc6(const std::vector<TestFrame>& frames, const std::vector<int>& pointers) {
  Bytes file = {6, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 1, 0, 0, 0, 0, 1, 0, 0};
  file.resize(24 + 1024, 0);
  std::vector<std::size_t> offsets;
  for (const TestFrame& f : frames) {
    const std::size_t at = file.size();
    offsets.push_back(at);
    file.resize(at + 32, 0);
    put_le32(file, at + 4, f.width);
    put_le32(file, at + 8, f.height);
    const std::size_t end = at + 32 + f.stream.size() + 3;
    put_le32(file, at + 24, static_cast<std::int32_t>(end));
    put_le32(file, at + 28,
             f.has_data_length ? f.data_length : static_cast<std::int32_t>(f.stream.size()));
    file.insert(file.end(), f.stream.begin(), f.stream.end());
    file.insert(file.end(), {0xEE, 0xEE, 0xEE});
  }
  for (int i = 0; i < 256; ++i) {
    const int frame = pointers.empty() ? i : pointers[static_cast<std::size_t>(i)];
    put_le32(file, 24 + 4 * static_cast<std::size_t>(i),
             static_cast<std::int32_t>(offsets[static_cast<std::size_t>(frame)]));
  }
  return file;
}

Bytes decode_dc6_sheet_for_test(const Bytes& file, int cell_width, int cell_height) {
  const long sheet_w = 16L * cell_width;
  const long sheet_h = 16L * cell_height;
  Bytes sheet(static_cast<std::size_t>(sheet_w * sheet_h), 0);
  for (int i = 0; i < 256; ++i) {
    const std::int32_t at = get_le32(file, 24 + 4 * static_cast<std::size_t>(i));
    if (at < 0 || static_cast<std::size_t>(at) + 32 > file.size()) return Bytes();
    const std::int32_t length = get_le32(file, static_cast<std::size_t>(at) + 28);
    long x = (i % 16) * static_cast<long>(cell_width);
    long y = (i / 16 + 1) * static_cast<long>(cell_height) - 1;
    std::size_t pos = static_cast<std::size_t>(at) + 32;
    long k = 0;
    while (k < length) {
      if (pos >= file.size()) return Bytes();
      const std::uint8_t code = file[pos++];
      ++k;
      if (code == 0x80) {
        --y;
        x = (i % 16) * static_cast<long>(cell_width);
      } else if (code > 0x80) {
        x += code - 0x80;
      } else {
        for (int j = 0; j < code; ++j, ++x, ++k) {
          if (pos >= file.size()) return Bytes();
          const std::uint8_t p = file[pos++];
          if (x >= 0 && x < sheet_w && y >= 0 && y < sheet_h) {
            sheet[static_cast<std::size_t>(y * sheet_w + x)] = p;
          }
        }
      }
    }
  }
  return sheet;
}

Bytes font_bytes_of(const GlyphSheet* sheet, int cell_width, int cell_height) {
  const Dc6Image dc6 = build_dc6_font(sheet, cell_width, cell_height);
  if (!dc6.bytes.data) return Bytes();
  return Bytes(dc6.bytes.data.get(), dc6.bytes.data.get() + dc6.bytes.size);
}

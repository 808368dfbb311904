/*
 * Runs the built program in a child process under the conditions a test asks for and collects its
 * exit status, signal, output and peak memory. run_program forks, exec_in_child prepares the child
 * and executes the program, and the parent waits while a second child serves as watchdog. The can_
 * functions try the same child-side steps in a throwaway fork, so that a test can find out
 * beforehand whether they work here. Around this are helpers for scratch files and for mounted
 * file systems, whose objects undo their work when destroyed.
 */
#include "tests/test_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

const char* const kProgram = DEDEVUZ_BINARY;

namespace {

// Uses lstat, so a symbolic link is unlinked itself and what it points to stays. A path that does
// not exist is ignored.
void remove_tree(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode)) {
    // A test may have taken the directory's permissions away; without them a user other than root
    // could neither list nor empty it.
    chmod(path.c_str(), 0700);
    // list_dir returns the complete list before the first removal, so deleting does not disturb
    // the directory walk.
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
  // lstat again: a symbolic link counts as not regular even when it leads to a regular file, and a
  // FIFO is never opened, which could block.
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return "<not a regular file>";
  Bytes b = read_file(path);
  return std::string(b.begin(), b.end());
}

ScratchDir::ScratchDir() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR is treated like an unset one.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dedevuz-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable buffer ending in a NUL.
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
    // rfind from position 0 matches only at the start of the line. The 6 is the length of
    // "VmHWM:"; atol skips the blanks after it and stops at the unit.
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// In the child, before the program starts: a mount namespace of its own in which an empty
// file system covers /proc.
bool hide_proc() {
  // The new namespace has to come first, or the mounts below would change /proc for the test
  // process too. It survives exec, so the program starts in it.
  if (unshare(CLONE_NEWNS) != 0) return false;
  // Nothing mounted here may reach the namespace the test runs in. Inside a chroot "/" is
  // not a mount point and cannot be made private; /proc, mounted there, can.
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 &&
      mount("none", "/proc", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return false;
  }
  return mount("tmpfs", "/proc", "tmpfs", 0, "size=16k") == 0;
}

#if defined(__x86_64__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#else
// Marks an architecture without a filter; deny_links then reports false.
constexpr std::uint32_t kAuditArch = 0;
#endif

// In the child, before the program starts: a seccomp filter under which linkat fails with
// EPERM and every other call is let through.
bool deny_links() {
  if (kAuditArch == 0) return false;
  // Jump offsets count from the following instruction. A matching architecture skips the first
  // ALLOW and loads the call number; linkat then falls through to the EPERM return, while other
  // numbers skip one instruction to the last ALLOW. The architecture is compared first because
  // call numbers differ between architectures.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(__NR_linkat), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]),
                              filter};
  // Without no_new_privs the kernel refuses a filter from a process lacking CAP_SYS_ADMIN. Both
  // settings last across exec.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// In the child: as root, becomes the user and group nobody, with no other groups.
bool drop_privileges() {
  if (geteuid() != 0) return true;
  const uid_t nobody = 65534;
  // The user id goes last: once it is changed, the process may no longer change its groups. Real,
  // effective and saved ids are all set, so root cannot be regained from a saved one.
  return setgroups(0, nullptr) == 0 && setresgid(nobody, nobody, nobody) == 0 &&
         setresuid(nobody, nobody, nobody) == 0;
}

// Descriptors the child's standard output and error go to: /dev/null, or files the run's
// writes are kept in and read back afterwards.
struct TerminalCapture {
  std::FILE* out = nullptr;
  std::FILE* err = nullptr;
  // A stream is null without capture or when tmpfile fails; exec_in_child then leaves that output
  // on /dev/null and read_back gives an empty string.
  explicit TerminalCapture(bool capture)
      : out(capture ? std::tmpfile() : nullptr), err(capture ? std::tmpfile() : nullptr) {}
  ~TerminalCapture() {
    if (out) std::fclose(out);
    if (err) std::fclose(err);
  }
  // A copy would close the same streams twice.
  TerminalCapture(const TerminalCapture&) = delete;
  TerminalCapture& operator=(const TerminalCapture&) = delete;
};

std::string read_back(std::FILE* file) {
  if (!file) return "";
  std::string text;
  // The child wrote through a duplicate of this descriptor, which shares its file offset, so
  // reading has to start by going back.
  std::rewind(file);
  // c is an int so that a byte 0xFF is not mistaken for EOF.
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

// Ends in exec or in _exit, whose status tells the failed step: 127 for chdir or exec, 126 for
// hide_proc, 125 for opening the program or dropping privileges, 124 for deny_links. _exit leaves
// alone the exit handlers and stdio buffers inherited from the test process.
[[noreturn]] void exec_in_child(const std::string& cwd, const std::vector<std::string>& args,
                                const std::string& program, const RunOptions& options,
                                const TerminalCapture& terminal) {
  if (chdir(cwd.c_str()) != 0) _exit(127);
  const int null_fd = open("/dev/null", O_RDWR);
  if (null_fd >= 0) {
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
  }
  // Comes after the /dev/null duplicates, replacing them only where a capture file exists.
  if (terminal.out) dup2(fileno(terminal.out), 1);
  if (terminal.err) dup2(fileno(terminal.err), 2);
  if (options.address_limit != 0) {
    // Soft and hard limit are equal, so an unprivileged program cannot raise its limit again.
    const rlimit limit = {options.address_limit, options.address_limit};
    setrlimit(RLIMIT_AS, &limit);
  }
  if (options.file_size_limit != 0) {
    const rlimit limit = {options.file_size_limit, options.file_size_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // As a shell starts a program: SIGPIPE and SIGXFSZ end it unless it says otherwise.
  for (const int signal_number : {SIGPIPE, SIGXFSZ}) signal(signal_number, SIG_DFL);
  if (options.display != nullptr) {
    setenv("DISPLAY", options.display, 1);
  } else {
    unsetenv("DISPLAY");
  }
  // As from an interactive shell, whatever the test runner ignores or blocks.
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) signal(signal_number, SIG_DFL);
  // Like ignored signals, the mask of blocked signals is inherited across exec, so it is emptied
  // here.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (options.umask >= 0) umask(static_cast<mode_t>(options.umask));
  if (options.path_env != nullptr) setenv("PATH", options.path_env, 1);
  // Has to precede drop_privileges below, since mounting needs root.
  if (options.hide_proc && !hide_proc()) _exit(126);
  if (options.deny_links && !deny_links()) _exit(124);
  if (options.measure_peak) {
    // Leak checking cannot run under a tracer.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Appended after a colon, so options already set are kept: "a=1" becomes "a=1:detect_leaks=0".
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
  }
  // Makes a successful exec stop the child with SIGTRAP, the first stop wait_traced expects.
  if (options.measure_peak) ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
  std::vector<char*> argv;
  // The pointers lead into args, which stays alive until exec replaces the process.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  if (options.unprivileged) {
    // Opened while the path can still be followed; the program itself is open to all.
    const int program_fd = open(program.c_str(), O_PATH | O_CLOEXEC);
    if (program_fd < 0 || !drop_privileges()) _exit(125);
    fexecve(program_fd, argv.data(), environ);
    _exit(127);
  }
  // A relative program path is resolved in cwd, because chdir has already happened.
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
      // TRACEEXIT adds the stop in which memory is read; EXITKILL ends the child if the test
      // process dies first.
      ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peak_kb = resident_high_water_kb(pid);
    } else {
      // A signal on its way to the program: it must be handed on when resuming, as 0 would swallow
      // it.
      deliver = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
  }
  return status;
}

}  // namespace

bool can_run_unprivileged() {
  // Tried in a child because the privileges could not be taken back afterwards.
  const pid_t pid = fork();
  if (pid == 0) _exit(drop_privileges() ? 0 : 1);
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool can_hide_proc() {
  const pid_t pid = fork();
  // Done in a child, so the test process keeps its own /proc.
  if (pid == 0) _exit(hide_proc() ? 0 : 1);
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool can_deny_links() {
  const pid_t pid = fork();
  // The call cannot create a link, so the trial leaves nothing behind. Checking for EPERM tells
  // the filter's refusal from other errors.
  if (pid == 0)
    _exit(deny_links() && linkat(AT_FDCWD, "/", AT_FDCWD, "/", 0) != 0 && errno == EPERM ? 0 : 1);
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

RunResult run_program(const std::string& cwd, const std::vector<std::string>& args,
                      const std::string& program, const RunOptions& options) {
  RunResult result;
  // Opened before the fork, so that parent and child share the files.
  const TerminalCapture terminal(options.capture_terminal);
  const pid_t pid = fork();
  if (pid == 0) exec_in_child(cwd, args, program, options, terminal);
  // A sibling of the run: the parent is free to block in waitpid while this process sleeps out the
  // deadline.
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
    // May be called before the child has reached exec. The child is reaped only afterwards, so pid
    // stays valid even if the run ends meanwhile.
    if (options.while_running) options.while_running(pid);
    waitpid(pid, &status, 0);
  }
  int watchdog_status = 0;
  // No effect if the watchdog has already exited; it is then still waiting to be reaped with its
  // normal exit status.
  kill(watchdog, SIGKILL);
  waitpid(watchdog, &watchdog_status, 0);
  result.timed_out = WIFEXITED(watchdog_status);  // it woke up and killed the run
  // An exit with 2 gives status 2 and signal 0; death by SIGKILL gives status -1 and signal 9.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = read_text(cwd + "/stdout.txt");
  result.err = read_text(cwd + "/stderr.txt");
  result.terminal_out = read_back(terminal.out);
  result.terminal_err = read_back(terminal.err);
  return result;
}

std::string install_program_copy(const ScratchDir& dir, const Bytes& palette) {
  const std::string bin = dir.file("bin");
  mkdir(bin.c_str(), 0755);
  const std::string copy = bin + "/dedevuz";
  write_file(copy, read_file(kProgram));
  // A file created by write_file is not executable, so the mode is set separately.
  chmod(copy.c_str(), 0755);
  if (!palette.empty()) write_file(bin + "/act1.dat", palette);
  return copy;
}

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators take the bytes as they are, white space included. A file that cannot
  // be opened gives no bytes.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::string ScratchDir::file(const std::string& name) const { return path + "/" + name; }

void make_directory(const std::string& path) { mkdir(path.c_str(), 0755); }

void remove_file(const std::string& path) { unlink(path.c_str()); }

bool make_symlink(const std::string& target, const std::string& link) {
  return symlink(target.c_str(), link.c_str()) == 0;
}

bool make_fifo(const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }

bool file_exists(const std::string& path) {
  struct stat info;
  // lstat makes a dangling symbolic link count as existing.
  return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> list_dir(const std::string& path) {
  std::vector<std::string> names;
  // A directory that cannot be opened gives an empty list.
  if (DIR* d = opendir(path.c_str())) {
    while (dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
        names.push_back(e->d_name);
      }
    }
    closedir(d);
  }
  // readdir promises no order; sorting makes results comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// An early return leaves mounted false, and the destructor undoes only what was reached. The disk
// must be destroyed before its ScratchDir, whose removal would otherwise descend into the mounted
// file system.
FuseDisk::FuseDisk(const ScratchDir& dir, const std::string& kind)
    : path(dir.file(kind)), image(dir.file(kind + ".img")) {
  mkdir(path.c_str(), 0755);
  if (geteuid() != 0) {
    why_not = "mounting a file system needs root";
    return;
  }
  const bool exfat = kind == "exfat";
  const char* tools = exfat ? "mkfs.exfat mount.exfat-fuse losetup" : "mkfs.vfat fusefat";
  // The shell loop exits with 1 at the first tool it cannot find.
  if (std::system(
          ("for t in " + std::string(tools) + "; do command -v $t >/dev/null || exit 1; done")
              .c_str()) != 0) {
    why_not = std::string("needs ") + tools + " (exfatprogs, exfat-fuse, dosfstools, fusefat)";
    return;
  }
  if (std::system(("truncate -s 16M " + image).c_str()) != 0) return;
  if (exfat) {
    // exfat-fuse needs a block device: a loop device over the image.
    if (std::system(("mkfs.exfat " + image + " >/dev/null 2>&1").c_str()) != 0) {
      why_not = "mkfs.exfat failed";
      return;
    }
    // losetup prints the device it chose; command_output strips the newline so the name fits into
    // later commands. Failure shows as empty output.
    loop_device = command_output("losetup -f --show " + image + " 2>/dev/null");
    if (loop_device.empty()) {
      why_not = "no loop device";
      return;
    }
    mounted =
        std::system(
            ("mount.exfat-fuse " + loop_device + " " + path + " >/dev/null 2>&1").c_str()) == 0;
  } else {
    if (std::system(("mkfs.vfat " + image + " >/dev/null 2>&1").c_str()) != 0) {
      why_not = "mkfs.vfat failed";
      return;
    }
    mounted =
        std::system(("fusefat -o rw+ " + image + " " + path + " >/dev/null 2>&1").c_str()) == 0;
  }
  if (!mounted) why_not = "the FUSE mount failed (no /dev/fuse?)";
}

FuseDisk::~FuseDisk() {
  // Best effort: a disk left mounted only costs a loop device until the machine restarts.
  if (mounted &&
      std::system(("umount " + path + " 2>/dev/null || umount -l " + path).c_str()) != 0) {
    std::fprintf(stderr, "could not unmount %s\n", path.c_str());
  }
  // Detached after unmounting, as a mounted device is in use. Tested apart from mounted, since the
  // mount can fail with the device already attached.
  if (!loop_device.empty() && std::system(("losetup -d " + loop_device).c_str()) != 0) {
    std::fprintf(stderr, "could not detach %s\n", loop_device.c_str());
  }
}

TmpfsDisk::TmpfsDisk(const std::string& at, const std::string& size) : path(at) {
  // Fails harmlessly when the directory is already there.
  mkdir(path.c_str(), 0755);
  if (geteuid() != 0) {
    why_not = "mounting a file system needs root";
  } else if (mount("tmpfs", path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) {
    why_not = "mount -t tmpfs -o size=" + size + " failed: " + std::strerror(errno);
  } else {
    mounted = true;
  }
}

TmpfsDisk::~TmpfsDisk() {
  // MNT_DETACH lets the unmount succeed while files on it are still open.
  if (mounted) umount2(path.c_str(), MNT_DETACH);
}

std::vector<std::string> open_file_targets(pid_t pid) {
  std::vector<std::string> targets;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const std::string& fd : list_dir(fds)) {
    char target[4096];
    const ssize_t n = readlink((fds + "/" + fd).c_str(), target, sizeof target);
    // readlink adds no NUL, hence the explicit length. A descriptor closed since the listing gives
    // -1 and is skipped.
    if (n > 0) targets.emplace_back(target, static_cast<std::size_t>(n));
  }
  return targets;
}

std::string command_output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    // Longer lines arrive in pieces of up to 255 characters and are joined again.
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
    pclose(p);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

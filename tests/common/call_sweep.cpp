#include "common/call_sweep.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <morvane/support/platform/end.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/system_calls.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <tuple>
#include <type_traits>

#include "common/allocation_failure.h"
#include "common/call_sequence.h"
#include "common/temp_dir.h"
#include "common/terminal.h"

namespace morvane::testing {

AllocationFailureHooks allocation_failure_hooks;

namespace {

// Every entry of the table, in its order.
// clang-format off
#define MORVANE_SWEEP_ENTRIES(X) \
  X(open) X(openat) X(read) X(write) X(close) X(flock) X(fstat) X(stat) X(lstat) X(fstatat)      \
  X(lseek) X(ftruncate) X(fsync) X(fcntl) X(dup2) X(close_range) X(pipe2) X(fchmod) X(fchown)    \
  X(chmod) X(unlink) X(unlinkat) X(rename) X(renameat2) X(linkat) X(mkdir) X(rmdir) X(readlink)  \
  X(getcwd) X(chdir) X(fchdir) X(statvfs) X(fdopendir) X(readdir) X(closedir) X(mmap) X(munmap)  \
  X(madvise) X(posix_fadvise) X(sysconf) X(isatty) X(ioctl) X(tcgetattr) X(tcsetattr)            \
  X(tcgetpgrp) X(getpgrp) X(ttyname) X(poll) X(tone_start) X(tone_stop) X(sigaction)             \
  X(sigprocmask) X(raise) X(fork) X(execv) X(execvp) X(waitpid) X(exit_now) X(exit_process)      \
  X(atexit) X(getenv) X(environment) X(uname) X(getauxval) X(clock_gettime) X(localtime_r)       \
  X(nanosleep) X(sbrk) X(mallinfo2) X(getrlimit)
// clang-format on

MORVANE_SWEEP_TABLE(SystemCalls, MORVANE_SWEEP_ENTRIES);

constexpr int kShortWrite = -1;

// The errors the host gives for an entry, most common first; entries not named
// here do not fail on a working system (or their failure is not an error, as
// with isatty) and are only recorded.
const std::map<std::string, std::vector<int>>& HostErrors() {
  static const std::map<std::string, std::vector<int>> errors = {
      {"open", {ENOENT, EACCES, EMFILE, EIO}},
      {"openat", {ENOENT, EACCES, EMFILE, EIO}},
      {"read", {EIO}},
      {"write", {EIO, ENOSPC, kShortWrite}},
      {"close", {EIO}},
      {"fsync", {EIO}},
      {"flock", {EWOULDBLOCK}},
      {"fstat", {EIO}},
      {"stat", {EACCES, EIO}},
      {"lstat", {EACCES, EIO}},
      {"fstatat", {EACCES, EIO}},
      {"lseek", {EIO}},
      {"ftruncate", {EIO}},
      {"fchmod", {EPERM, EIO}},
      {"fchown", {EPERM}},
      {"chmod", {EPERM, EIO}},
      {"unlink", {EACCES, EIO}},
      {"unlinkat", {EACCES, EIO}},
      {"rename", {EIO, EXDEV}},
      {"renameat2", {EIO, EXDEV}},
      {"linkat", {EIO}},
      {"mkdir", {EACCES, ENOSPC}},
      {"rmdir", {EACCES, EIO}},
      {"readlink", {EIO}},
      {"getcwd", {ENOENT}},
      {"chdir", {EACCES}},
      {"fchdir", {EACCES}},
      {"statvfs", {EIO}},
      {"fdopendir", {ENOMEM}},
      {"readdir", {EIO}},
      {"mmap", {ENOMEM}},
      {"pipe2", {EMFILE}},
      {"dup2", {EMFILE}},
      {"tcsetattr", {EIO}},
      {"tcgetattr", {EIO}},
      {"fork", {EAGAIN}},
      {"execv", {ENOENT, EACCES}},
      {"execvp", {ENOENT, EACCES}},
  };
  return errors;
}

// Entries a signal can interrupt (EINTR), each once at every call index.
bool Interruptible(int entry) {
  switch (entry) {
    case kEntry_open:
    case kEntry_openat:
    case kEntry_read:
    case kEntry_write:
    case kEntry_flock:
    case kEntry_poll:
    case kEntry_waitpid:
    case kEntry_nanosleep:
    case kEntry_tcsetattr:
      return true;
    default:
      return false;
  }
}

// One run's plan and what it saw.
struct RunState {
  bool armed = false;
  pid_t pid = 0;
  CallSequence sequence;
  int error = 0;
  int report = -1;  // in a child: each call's entry as one byte on this pipe
  bool counting_allocations = false;
};

RunState run;
thread_local bool arming_thread = false;
SystemCalls saved_table{};

// The harness's own allocations while a sweep is armed are not the operation's.
class PausedAllocationFailure {
 public:
  PausedAllocationFailure() : was_(Pause(true)) {}
  ~PausedAllocationFailure() { Pause(was_); }
  PausedAllocationFailure(const PausedAllocationFailure&) = delete;
  PausedAllocationFailure& operator=(const PausedAllocationFailure&) = delete;

 private:
  static bool Pause(bool on) {
    return allocation_failure_hooks.pause != nullptr && allocation_failure_hooks.pause(on);
  }
  bool was_;
};

void ReportByte(std::uint8_t byte) {
  if (run.report < 0) return;
  while (::write(run.report, &byte, 1) < 0 && errno == EINTR) {
  }
}

void ReportAll(const void* bytes, std::size_t count) {
  for (std::size_t done = 0; done < count;) {
    const ssize_t n = ::write(run.report, static_cast<const char*>(bytes) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

// A tag, a 64-bit length or count, the text.
void ReportFramed(std::uint8_t tag, std::uint64_t length, const std::string& text) {
  if (run.report < 0) return;
  ReportByte(tag);
  ReportAll(&length, sizeof length);
  ReportAll(text.data(), text.size());
}

// In a child that ends: how many allocations it made until then.
void ReportAllocations() {
  if (!run.counting_allocations || !run.armed || ::getpid() != run.pid) return;
  run.counting_allocations = false;
  ReportFramed(0xFC, allocation_failure_hooks.disarm(), "");
}

// Whether this call fails, and with what (0: it does not).
int OnCall(int entry) {
  if (!run.armed || !arming_thread || ::getpid() != run.pid) return 0;
  bool fails = false;
  {
    const PausedAllocationFailure paused;
    fails = run.sequence.Record(static_cast<std::uint8_t>(entry));
  }
  ReportByte(static_cast<std::uint8_t>(entry));
  return fails ? run.error : 0;
}

// A run does not wait: a sleep returns at once, as if its time had passed (the
// sweep checks what a run leaves, not how long it took, and a tone's pause in
// every run would make the sweep slow).
int NoWait(const timespec*, timespec* remaining) {
  if (remaining != nullptr) *remaining = timespec{};
  return 0;
}

template <int Index, auto Entry, typename Function>
struct Interceptor;

template <int Index, auto Entry, typename R, typename... A>
struct Interceptor<Index, Entry, R (*)(A...)> {
  static R Call(A... arguments) {
    R (*original)(A...) = saved_table.*Entry;
    if constexpr (Index == kEntry_nanosleep) original = &NoWait;
    const int error = OnCall(Index);
    if constexpr (Index == kEntry_exit_now || Index == kEntry_exit_process) ReportAllocations();
    if constexpr (std::is_void_v<R> || std::is_class_v<R> || std::is_unsigned_v<R>) {
      return original(arguments...);
    } else {
      if (error == 0) return original(arguments...);
      if constexpr (Index == kEntry_write) {
        if (error == kShortWrite) {
          auto [descriptor, bytes, count] = std::tuple<A...>(arguments...);
          return original(descriptor, bytes, count >= 2 ? count / 2 : count);
        }
      }
      if constexpr (Index == kEntry_close) {
        original(arguments...);  // the descriptor is released even so
      }
      if constexpr (Index == kEntry_nanosleep) {
        auto [duration, remaining] = std::tuple<A...>(arguments...);
        if (remaining != nullptr) *remaining = *duration;
      }
      errno = error;
      if constexpr (Index == kEntry_mmap) {
        return MAP_FAILED;
      } else if constexpr (Index == kEntry_sbrk) {
        return reinterpret_cast<void*>(-1);
      } else if constexpr (std::is_pointer_v<R>) {
        return nullptr;
      } else {
        return static_cast<R>(-1);
      }
    }
  }
};

SystemCalls InterceptingTable() {
  SystemCalls table{};
#define MORVANE_SWEEP_INTERCEPT(name)                          \
  table.name = &Interceptor<kEntry_##name, &SystemCalls::name, \
                            std::remove_reference_t<decltype(sys.name)>>::Call;
  MORVANE_SWEEP_ENTRIES(MORVANE_SWEEP_INTERCEPT)
#undef MORVANE_SWEEP_INTERCEPT
  return table;
}

using InterceptedTable = ScopedInterception<sys, saved_table, &InterceptingTable>;

void Arm(const std::vector<std::uint8_t>* expected, std::size_t fail_at, int error, int report) {
  run = RunState{};
  run.pid = ::getpid();
  run.sequence.expected = expected;
  run.sequence.fail_at = fail_at;
  run.error = error;
  run.report = report;
  arming_thread = true;
  run.armed = true;
}

void Disarm() {
  run.armed = false;
  arming_thread = false;
}

// What only the process sees and an operation must leave as it found it.
std::string ProcessState() {
  std::string text;
  if (DIR* fds = ::opendir("/proc/self/fd")) {
    std::vector<std::pair<int, std::string>> open;
    while (const dirent* entry = ::readdir(fds)) {
      if (entry->d_name[0] == '.') continue;
      const int descriptor = std::atoi(entry->d_name);
      if (descriptor == ::dirfd(fds)) continue;
      char target[512] = {};
      const std::string link = std::string("/proc/self/fd/") + entry->d_name;
      const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
      std::string name(target, length > 0 ? length : 0);
      // A pipe is told by its place, not by its number, which each run makes anew.
      if (name.starts_with("pipe:")) name = "pipe";
      open.emplace_back(descriptor, name);
    }
    ::closedir(fds);
    std::sort(open.begin(), open.end());
    for (const auto& [descriptor, target] : open)
      text += "descriptor " + std::to_string(descriptor) + " " + target + "\n";
  }
  char directory[4096] = {};
  text +=
      "directory " + std::string(::getcwd(directory, sizeof directory) ? directory : "?") + "\n";
  text += "file-open mode " + std::to_string(FileOpenMode()) + "\n";
  sigset_t mask;
  sigemptyset(&mask);
  ::sigprocmask(SIG_BLOCK, nullptr, &mask);
  text += "blocked";
  for (int signal = 1; signal < NSIG; ++signal)
    if (sigismember(&mask, signal) == 1) text += " " + std::to_string(signal);
  text += "\n";
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction action {};
    if (signal == SIGKILL || signal == SIGSTOP || ::sigaction(signal, nullptr, &action) != 0)
      continue;
    const auto handler = reinterpret_cast<std::uintptr_t>(action.sa_handler);
    // The C library adds its restorer to every action it installs.
    const auto flags = static_cast<unsigned>(action.sa_flags) & ~0x04000000u;
    if (handler == 0 && flags == 0) continue;
    char line[80];
    std::snprintf(line, sizeof line, "signal %d handler %#jx flags %#x\n", signal,
                  static_cast<std::uintmax_t>(handler), flags);
    text += line;
  }
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    struct termios settings {};
    if (!::isatty(descriptor) || ::tcgetattr(descriptor, &settings) != 0) continue;
    text += "terminal " + std::to_string(descriptor) + "\n" + TerminalSettingsText(settings);
  }
  return text;
}

void ReadFolder(const std::string& root, const std::string& relative, FolderState& state) {
  const std::string path = relative.empty() ? root : root + "/" + relative;
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(folder);
  for (const std::string& name : names) {
    const std::string child = relative.empty() ? name : relative + "/" + name;
    const std::string full = root + "/" + child;
    struct stat status {};
    if (::lstat(full.c_str(), &status) != 0) continue;
    char mode[16];
    std::snprintf(mode, sizeof mode, "%04o ", static_cast<unsigned>(status.st_mode & 07777));
    if (S_ISDIR(status.st_mode)) {
      state[child] = std::string("folder ") + mode;
      ReadFolder(root, child, state);
    } else if (S_ISLNK(status.st_mode)) {
      char target[4096] = {};
      const ssize_t length = ::readlink(full.c_str(), target, sizeof target - 1);
      state[child] = "link " + std::string(target, length > 0 ? length : 0);
    } else if (S_ISREG(status.st_mode)) {
      state[child] = std::string("file ") + mode + ReadFile(full);
    } else {
      state[child] = std::string("other ") + mode;
    }
  }
}

// How a run failed, for the messages.
std::string RunName(const SweepCase& sweep_case, std::size_t n, const std::string& entry,
                    int error) {
  std::string what = error == kShortWrite ? "a short write"
                     : error == 0         ? "no failure"
                                          : std::string(strerrordesc_np(error));
  return sweep_case.name + ": call " + std::to_string(n) + " (" + entry + ") fails with " + what;
}

struct Observed {
  std::string result;
  std::string terminal_before;  // on a pseudo-terminal: its settings, field by field
  std::string terminal_after;
  std::string process_before;
  std::string process_after;
  FolderState folder_before;
  FolderState folder_after;
  std::string end_report;  // in a child: the process state at its end
  std::size_t allocations = 0;
  CallSequence calls;
};

std::string Describe(int status, const std::string& output) {
  std::string text = WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                       : "signal " + std::to_string(WTERMSIG(status));
  return text + "\n" + output;
}

// The end handler a child installs before the operation: it reports the
// process state on the report pipe, then lets the earlier handlers run.
EndHandler earlier_end_handler = nullptr;
void ReportEnd() {
  SetEndHandlerHead(earlier_end_handler);
  const PausedAllocationFailure paused;
  const std::string state = ProcessState();
  ReportFramed(0xFE, state.size(), state);
}

enum class Injection : std::uint8_t { kCall, kAllocation };

// A pseudo-terminal for the runs of one sweep: every child makes it its
// controlling terminal, standard input and output. Before each run it gets its
// first settings back, an empty input queue and then the case's input; the
// parent holds both sides, so it reads the settings after the child ended.
class SweepTerminal {
 public:
  SweepTerminal() {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      ADD_FAILURE() << "openpty: " << std::strerror(errno);
      return;
    }
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::tcgetattr(slave_, &first_);
  }
  ~SweepTerminal() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  SweepTerminal(const SweepTerminal&) = delete;
  SweepTerminal& operator=(const SweepTerminal&) = delete;

  int master() const { return master_; }
  int slave() const { return slave_; }

  // The input is taken in while the line discipline neither echoes nor
  // translates nor waits for a line, then the first settings come back: the
  // queue then holds the bytes as typed, readable whether the program's own
  // modes are set or not (a line taken in whole), and no echo races the child.
  void Prepare(const std::string& input) {
    ::tcsetattr(slave_, TCSANOW, &first_);
    ::tcflush(slave_, TCIOFLUSH);
    TakeOutput();
    if (!input.empty()) {
      termios taking = first_;
      taking.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
      taking.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
      ::tcsetattr(slave_, TCSANOW, &taking);
      for (std::size_t done = 0; done < input.size();) {
        const ssize_t n = ::write(master_, input.data() + done, input.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        if (n < 0 && errno != EINTR && errno != EAGAIN) break;
      }
      // The master's bytes reach the line discipline a moment later.
      for (int waited_ms = 0;; ++waited_ms) {
        int queued = 0;
        if (::ioctl(slave_, FIONREAD, &queued) != 0 ||
            static_cast<std::size_t>(queued) >= input.size())
          break;
        if (waited_ms == 10000) {
          ADD_FAILURE() << "the terminal's input queue holds " << queued << " of " << input.size()
                        << " bytes";
          break;
        }
        ::poll(nullptr, 0, 1);
      }
      ::tcsetattr(slave_, TCSANOW, &first_);
    }
  }

  std::string Settings() const {
    termios now{};
    if (::tcgetattr(slave_, &now) != 0) return std::string("unreadable: ") + std::strerror(errno);
    return TerminalSettingsText(now);
  }

  // What the child wrote so far.
  std::string TakeOutput() const {
    std::string bytes;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return bytes;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  termios first_{};
};

// The case's terminal, when it runs on one.
std::unique_ptr<SweepTerminal> TerminalFor(const SweepCase& sweep_case) {
  if (!sweep_case.in_child || !sweep_case.on_terminal) return nullptr;
  return std::make_unique<SweepTerminal>();
}

Observed RunOnce(const SweepCase& sweep_case, const std::string& base, SweepTerminal* terminal,
                 Injection injection, const std::vector<std::uint8_t>* expected,
                 std::size_t fail_at, int error) {
  Observed seen;
  const SweepFixture fixture(base);
  sweep_case.prepare(fixture.path());
  seen.folder_before = ReadFolderState(fixture.path());
  seen.process_before = ProcessState();
  const std::string start = std::filesystem::current_path().string();
  const bool allocations = injection == Injection::kAllocation;
  if (!sweep_case.in_child) {
    InterceptedTable table;
    Arm(allocations ? nullptr : expected, allocations ? 0 : fail_at, error, -1);
    if (allocations) allocation_failure_hooks.arm(fail_at);
    try {
      seen.result = sweep_case.operation(fixture.path());
    } catch (const std::bad_alloc&) {
      seen.result = "bad_alloc";
    } catch (const std::exception& exception) {
      seen.result = std::string("exception: ") + exception.what();
    }
    if (allocations) seen.allocations = allocation_failure_hooks.disarm();
    Disarm();
    seen.calls = run.sequence;
    IoResult();  // the next run starts without a pending code whatever this one left
  } else {
    const std::string output = base + "/output";
    const std::string input = base + "/input";
    if (FILE* file = std::fopen(input.c_str(), "wb")) {
      std::fwrite(sweep_case.input.data(), 1, sweep_case.input.size(), file);
      std::fclose(file);
    }
    if (terminal != nullptr) {
      terminal->Prepare(sweep_case.input);
      seen.terminal_before = terminal->Settings();
    }
    int report[2];
    EXPECT_EQ(::pipe2(report, O_CLOEXEC), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      // A session of its own: no terminal but the sweep's is ever the child's
      // (never the one the tests were started from).
      ::setsid();
      const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (terminal != nullptr) {
        ::ioctl(terminal->slave(), TIOCSCTTY, 0);
        ::dup2(terminal->slave(), 0);
        ::dup2(terminal->slave(), 1);
        ::close(terminal->master());
        ::close(terminal->slave());
        ::setenv("TERM", "xterm", 1);
      } else {
        const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::close(in);
      }
      ::dup2(out, 2);
      ::close(out);
      ::close(report[0]);
      InterceptedTable table;
      earlier_end_handler = EndHandlerHead();
      SetEndHandlerHead(&ReportEnd);
      Arm(allocations ? nullptr : expected, allocations ? 0 : fail_at, error, report[1]);
      if (allocations) {
        run.counting_allocations = true;
        allocation_failure_hooks.arm(fail_at);
      }
      // An exception that escapes takes the way one escaping main takes.
      const std::string result = sweep_case.operation(fixture.path());
      ReportAllocations();
      ReportFramed(0xFD, result.size(), result);
      ::_exit(100);
    }
    ::close(report[1]);
    // The reports until the child ends, and what it writes to the terminal
    // meanwhile (a terminal whose output is not read stops its writer).
    std::string bytes;
    std::string shown;
    char buffer[4096];
    for (;;) {
      pollfd ready[2] = {{report[0], POLLIN, 0}, {terminal ? terminal->master() : -1, POLLIN, 0}};
      if (::poll(ready, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (ready[1].revents & POLLIN) shown += terminal->TakeOutput();
      if (ready[0].revents == 0) continue;
      const ssize_t n = ::read(report[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (terminal != nullptr) {
      shown += terminal->TakeOutput();
      seen.terminal_after = terminal->Settings();
    }
    // The calls, framed reports among them: the state at the end, the count of
    // allocations, what an operation that returned gave.
    CallSequence calls;
    calls.expected = allocations ? nullptr : expected;
    calls.fail_at = allocations ? 0 : fail_at;
    std::string returned;
    for (std::size_t i = 0; i < bytes.size();) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte < kEntryCount) {
        calls.Record(byte);
        ++i;
        continue;
      }
      std::uint64_t length = 0;
      if (i + 9 > bytes.size()) break;
      std::memcpy(&length, bytes.data() + i + 1, 8);
      const std::string text = bytes.substr(i + 9, byte == 0xFC ? 0 : length);
      if (byte == 0xFE) seen.end_report = text;
      if (byte == 0xFD) returned = "returned " + text + "\n";
      if (byte == 0xFC) seen.allocations = length;
      i += 9 + text.size();
    }
    seen.calls = calls;
    const std::string on_terminal =
        terminal != nullptr ? "terminal: " + Printable(shown) + "\n" : std::string();
    seen.result = Describe(status, returned + on_terminal + ReadFile(output));
  }
  seen.process_after = ProcessState();
  seen.folder_after = ReadFolderState(fixture.path());
  // A run that left another current directory is reported; the next one starts
  // where this one did.
  if (::chdir(start.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << start;
  return seen;
}

// A process's state without its terminals' settings (the last lines).
std::string WithoutTerminals(const std::string& state) {
  const std::size_t terminals = state.find("\nterminal ");
  return terminals == std::string::npos ? state : state.substr(0, terminals + 1);
}

// The invariants every run must keep, against the undisturbed run.
// terminal_refused: the run's failing call was the terminal refusing the
// settings that put it back; it keeps the program's (a reason outside the
// program: a device that refuses them refuses every try).
void CheckRun(const SweepCase& sweep_case, const Observed& undisturbed, const Observed& seen,
              const std::string& name, bool terminal_refused = false) {
  CheckKept(sweep_case, undisturbed, seen, name);
  if (terminal_refused) {
    if (seen.terminal_after != seen.terminal_before)
      std::printf("[ sweep    ] %s: the terminal keeps the program's settings\n", name.c_str());
  } else {
    EXPECT_EQ(seen.terminal_after, seen.terminal_before) << name << ": the terminal's settings";
  }
  // A process that ended the same way ends in the same state; one that ended
  // from inside an operation (a run-time error) ends with it half-way.
  if (seen.result == undisturbed.result && !undisturbed.end_report.empty()) {
    if (terminal_refused) {
      EXPECT_EQ(WithoutTerminals(seen.end_report), WithoutTerminals(undisturbed.end_report))
          << name << ": the state at the end";
    } else {
      EXPECT_EQ(seen.end_report, undisturbed.end_report) << name << ": the state at the end";
    }
  }
}

std::vector<std::string> Names(const std::vector<std::uint8_t>& calls) {
  return EntryNames(calls, kEntryNames);
}

}  // namespace

FolderState ReadFolderState(const std::string& folder) {
  FolderState state;
  ReadFolder(folder, "", state);
  return state;
}

SweepSummary SweepCalls(const SweepCase& sweep_case, SweepDepth depth) {
  SweepSummary summary;
  const TempDir base;
  const std::unique_ptr<SweepTerminal> terminal = TerminalFor(sweep_case);
  const Observed undisturbed =
      RunOnce(sweep_case, base.path(), terminal.get(), Injection::kCall, nullptr, 0, 0);
  const std::vector<std::uint8_t> recorded = undisturbed.calls.calls;
  summary.calls = Names(recorded);
  std::printf("[ sweep    ] %s: %zu calls: %s\n", sweep_case.name.c_str(), recorded.size(),
              CallSummary(summary.calls).c_str());
  std::string order;
  for (const std::string& call : summary.calls) order += " " + call;
  std::printf("[ sweep    ] in order:%s\n", order.c_str());
  CheckRun(sweep_case, undisturbed, undisturbed, sweep_case.name + ": undisturbed");
  // A second undisturbed run must call the same entries, or no run could be compared.
  const Observed again =
      RunOnce(sweep_case, base.path(), terminal.get(), Injection::kCall, &recorded, 0, 0);
  EXPECT_EQ(Names(again.calls.calls), summary.calls) << sweep_case.name << ": runs differ";
  EXPECT_EQ(again.result, undisturbed.result) << sweep_case.name << ": runs differ";
  // The last tcsetattr puts the terminal's settings back.
  std::size_t last_tcsetattr = 0;
  for (std::size_t n = 1; n <= recorded.size(); ++n)
    if (recorded[n - 1] == kEntry_tcsetattr) last_tcsetattr = n;
  const auto errors_at = [&](std::size_t n) {
    std::vector<int> errors = ErrorsAt(sweep_case, summary.calls, n, HostErrors(), depth);
    if (Interruptible(recorded[n - 1]) && !NotFailedReason(sweep_case.not_failed, summary.calls, n))
      errors.push_back(EINTR);
    return errors;
  };
  const auto run_at = [&](std::size_t n, int error) {
    const std::string name = RunName(sweep_case, n, kEntryNames[recorded[n - 1]], error);
    const Observed seen =
        RunOnce(sweep_case, base.path(), terminal.get(), Injection::kCall, &recorded, n, error);
    if (seen.calls.departed_at != 0)
      std::printf("%s\n", CallSummary(Names(seen.calls.calls)).c_str());
    if (error == EINTR) {
      EXPECT_EQ(seen.result, undisturbed.result) << name << ": an interruption changes it";
    }
    CheckRun(sweep_case, undisturbed, seen, name, n == last_tcsetattr && error != EINTR);
    return seen.calls;
  };
  summary.runs = FailEachCall(sweep_case.name, recorded, errors_at, run_at);
  return summary;
}

SweepSummary SweepAllocations(const SweepCase& sweep_case) {
  SweepSummary summary;
  const TempDir base;
  const std::unique_ptr<SweepTerminal> terminal = TerminalFor(sweep_case);
  if (allocation_failure_hooks.arm == nullptr) {
    ADD_FAILURE() << "the replaced operator new is not linked";
    return summary;
  }
  const Observed undisturbed =
      RunOnce(sweep_case, base.path(), terminal.get(), Injection::kAllocation, nullptr, 0, 0);
  summary.calls = Names(undisturbed.calls.calls);
  summary.allocations = undisturbed.allocations;
  std::printf("[ sweep    ] %s: %zu allocations\n", sweep_case.name.c_str(), summary.allocations);
  CheckRun(sweep_case, undisturbed, undisturbed, sweep_case.name + ": undisturbed");
  EXPECT_GT(undisturbed.allocations, 0u) << sweep_case.name << ": the operation allocates nothing";
  for (std::size_t n = 1; n <= undisturbed.allocations; ++n) {
    const std::string name = sweep_case.name + ": allocation " + std::to_string(n) + " fails";
    const Observed seen =
        RunOnce(sweep_case, base.path(), terminal.get(), Injection::kAllocation, nullptr, n, 0);
    ++summary.runs;
    // The failing allocation ends the count in a child (the process ends).
    if (seen.allocations < n)
      ADD_FAILURE() << name << ": not injected (" << seen.allocations << " allocations)";
    CheckRun(sweep_case, undisturbed, seen, name);
  }
  return summary;
}

}  // namespace morvane::testing

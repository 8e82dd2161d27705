/*
 * Drives the terminal through its descriptor: finding and opening the device, locking it between
 * programs, reading input, changing its modes and ringing its bell. A mode change is paired with
 * its undoing: ChangeTerminalModes saves the modes it found, and UndoTerminalModes needs that
 * record together with the same change. Once TakeTerminalSignals has stored its hooks, a fatal
 * signal or a suspension calls the restore hook before it takes effect, and a continued program
 * calls the redo hook. System calls go through the sys table, whose default tone entries are
 * defined here too.
 */
#include <fcntl.h>
#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/system_calls.h>
#include <morvane/support/platform/terminal_device.h>
#include <sys/file.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "../terminal_host.h"

namespace morvane {

// The saved modes are kept as raw bytes, which have to hold a whole termios.
static_assert(sizeof(termios) <= sizeof(SavedTerminalModes::bytes));

namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kLockRetryMs = 10;
constexpr std::int64_t kBellSpacingNs = 100'000'000;

int Descriptor(TerminalHandle handle) {
  return static_cast<int>(handle.value);
}
TerminalHandle HandleOf(int descriptor) {
  return TerminalHandle{descriptor};
}

OpenedTerminal Open(const char* path, int flags) {
  // O_NOCTTY keeps the open from making the device this process's controlling terminal; O_CLOEXEC
  // keeps programs started later from inheriting the descriptor, and with it the lock.
  return OpenedTerminal(HandleOf(sys.open(path, flags | O_NOCTTY | O_CLOEXEC, 0)));
}

// The device's own name, so that the lock is taken on a description of our own
// (a lock on the inherited descriptor would be shared with every sibling) and on
// the same inode whichever way another instance reached the terminal: its name
// unless that is only /dev/tty, else found by the device's number.
std::string DevicePath(int fd) {
  const char* name = sys.ttyname(fd);
  if (name && std::strcmp(name, "/dev/tty") != 0) return name;
  unsigned int device = 0;
  // The number is that of the real terminal even when the descriptor was opened as /dev/tty.
  if (sys.ioctl(fd, TIOCGDEV, &device) != 0) return {};
  for (int standard = 0; standard <= 2; ++standard) {
    struct stat st;
    if (sys.isatty(standard) && sys.fstat(standard, &st) == 0 && st.st_rdev == device) {
      const char* other = sys.ttyname(standard);
      if (other && std::strcmp(other, "/dev/tty") != 0) return other;
    }
  }
  // The major number lies in bits 8 to 19, the minor in bits 0 to 7 and 20 to 31. 0x8803 gives
  // major 136 and minor 3, hence /dev/pts/3.
  const unsigned int major = (device >> 8) & 0xfff;
  const unsigned int minor = (device & 0xff) | ((device >> 12) & 0xfff00);
  if (major >= 136 && major <= 143) {  // pseudo-terminal slaves
    // Each major covers 256 terminals: major 137 with minor 4 is /dev/pts/260. The path counts
    // only if the file there has the same device number, as another set of terminals may be
    // mounted at that place.
    std::string path = "/dev/pts/" + std::to_string((major - 136) * 256 + minor);
    struct stat st;
    if (sys.stat(path.c_str(), &st) == 0 && st.st_rdev == device) return path;
  }
  return {};
}

termios& Modes(SavedTerminalModes& saved) {
  return *reinterpret_cast<termios*>(saved.bytes);
}
const termios& Modes(const SavedTerminalModes& saved) {
  return *reinterpret_cast<const termios*>(saved.bytes);
}

// The flags a change switches off, not on: a true field names processing that is cleared. The
// undoing uses the same sets to know which bits are its own.
tcflag_t InputFlags(const TerminalModeChange& change) {
  return (change.input_translation ? ICRNL | INLCR | IGNCR : 0) | (change.flow_control ? IXON : 0);
}
tcflag_t LocalFlags(const TerminalModeChange& change) {
  return (change.line_editing ? ICANON : 0) | (change.echo ? ECHO : 0) |
         (change.extended_input ? IEXTEN : 0) | (change.signal_keys ? ISIG : 0);
}

// Signals whose default action ends (or dumps) the process: the terminal is put
// back first. Signals that are ignored or handled by someone else are left alone.
constexpr int kFatalSignals[] = {SIGHUP,  SIGINT, SIGQUIT, SIGTERM, SIGABRT,
                                 SIGSEGV, SIGBUS, SIGFPE,  SIGILL,  SIGALRM};
constexpr int kSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
// Plain globals: the signal handlers read them.
TerminalSignalHooks signal_hooks;
struct sigaction previous_fatal[kSignalCount];
bool took_fatal[kSignalCount];
struct sigaction previous_suspend;
bool took_suspend = false;

void OnFatalSignal(int sig) {
  const int saved_errno = errno;
  // The hooks run inside a signal handler, so they may use async-signal-safe calls only.
  if (signal_hooks.restore) signal_hooks.restore();
  // Take the default action: the signal is blocked while this handler runs and
  // is delivered again when it returns.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sys.sigaction(sig, &dfl, nullptr);
  sys.raise(sig);
  errno = saved_errno;
}

void OnSuspend(int) {
  const int saved_errno = errno;
  if (signal_hooks.restore) signal_hooks.restore();
  struct sigaction dfl {
  }, ours{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  // The default action is needed for the process to stop at all; our own handler is kept in ours
  // for the time after.
  sys.sigaction(SIGTSTP, &dfl, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  // SIGTSTP is blocked while its handler runs. Left blocked, the raise below would stay pending
  // and the redo hook would run before the stop instead of after it.
  sys.sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  sys.raise(SIGTSTP);  // stops here until continued
  // Blocked again before our handler returns to its place, so that another suspension waits until
  // the redo hook is done and then finds a complete state to restore.
  sys.sigprocmask(SIG_BLOCK, &tstp, nullptr);
  sys.sigaction(SIGTSTP, &ours, nullptr);
  if (signal_hooks.redo) signal_hooks.redo();
  errno = saved_errno;
}

std::int64_t MonotonicNanoseconds() {
  timespec now{};
  sys.clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool bell_rung = false;
std::int64_t last_bell_ns = 0;

}  // namespace

// The host's tone, the default of the table's tone entries: the terminal's bell.
int HostToneStart(int terminal, unsigned) {
  if (terminal < 0) return 0;  // no terminal: silent
  const std::int64_t now = MonotonicNanoseconds();
  // Bells that come too close are dropped and reported as success. Of requests at 0, 50 and 120 ms
  // the second is dropped and the third rings, as the spacing counts from the last bell tried, not
  // from the last request.
  if (bell_rung && now - last_bell_ns < kBellSpacingNs) return 0;
  bell_rung = true;
  last_bell_ns = now;
  const int error = WriteAll(terminal, "\a", 1);
  if (error == 0) return 0;
  // WriteAll returns its error, while callers of the table expect -1 with errno set.
  errno = error;
  return -1;
}

int HostToneStop(int) {
  return 0;  // a bell has nothing to stop
}

TerminalHandle StandardInputDevice() {
  return HandleOf(kStandardInput);
}
TerminalHandle StandardOutputDevice() {
  return HandleOf(kStandardOutput);
}

void ReleaseTerminal(TerminalHandle& handle) {
  int descriptor = Descriptor(handle);
  ReleaseDescriptor(descriptor);
  handle = TerminalHandle{};
}

OpenedTerminal OpenControllingTerminal(TerminalAccess access) {
  return Open("/dev/tty", access == TerminalAccess::kRead ? O_RDONLY : O_WRONLY);
}

OpenedTerminal OpenTerminalDevice(TerminalHandle terminal) {
  const std::string path = DevicePath(Descriptor(terminal));
  if (path.empty()) return OpenedTerminal();
  // Opened anew, so that O_NONBLOCK applies to this descriptor alone; set on an inherited one, it
  // would also change reads for the programs sharing it.
  return Open(path.c_str(), O_RDWR | O_NONBLOCK);
}

bool IsTerminal(TerminalHandle device) {
  return sys.isatty(Descriptor(device));
}

bool StreamWritable(TerminalHandle device) {
  const int flags = sys.fcntl(Descriptor(device), F_GETFL, 0);
  // A failed query becomes -1, which matches neither mode, so the stream counts as not writable.
  const int access = flags < 0 ? -1 : (flags & O_ACCMODE);
  return access == O_WRONLY || access == O_RDWR;
}

std::optional<TerminalSize> TerminalWindowSize(TerminalHandle terminal) {
  winsize size{};
  // A terminal that does not know its size reports zeros, which count as no size.
  if (sys.ioctl(Descriptor(terminal), TIOCGWINSZ, &size) != 0 || size.ws_col == 0 ||
      size.ws_row == 0)
    return std::nullopt;
  return TerminalSize{size.ws_col, size.ws_row};
}

bool TerminalAddsCarriageReturn(TerminalHandle terminal) {
  termios modes;
  return sys.tcgetattr(Descriptor(terminal), &modes) == 0 && (modes.c_oflag & OPOST) &&
         (modes.c_oflag & ONLCR);
}

bool InTerminalForeground(TerminalHandle terminal) {
  const int fd = Descriptor(terminal);
  // When there is no foreground group to be had, tcgetpgrp gives -1, which equals no process
  // group.
  return sys.isatty(fd) && sys.tcgetpgrp(fd) == sys.getpgrp();
}

// Tries at least once, even with a wait of 0, and checks the time after each failure. With a wait
// of 25 ms it tries at about 0, 10, 20 and 30 ms. The lock is advisory: it holds back only
// programs that ask for it too.
bool LockTerminal(TerminalHandle device, int wait_ms) {
  const std::int64_t give_up = MonotonicMilliseconds() + wait_ms;
  for (;;) {
    if (sys.flock(Descriptor(device), LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (MonotonicMilliseconds() >= give_up) return false;
    sys.poll(nullptr, 0, kLockRetryMs);
  }
}

void UnlockTerminal(TerminalHandle device) {
  sys.flock(Descriptor(device), LOCK_UN);
}

bool WriteToDevice(TerminalHandle device, std::string_view bytes) {
  return WriteAll(Descriptor(device), bytes.data(), bytes.size()) == 0;
}

bool TerminalInputWaiting(TerminalHandle terminal) {
  int waiting = 0;
  // A failed query answers true; only a definite count of zero means that nothing waits.
  return sys.ioctl(Descriptor(terminal), FIONREAD, &waiting) != 0 || waiting > 0;
}

// Waits up to wait_ms for input, without limit when it is negative; an interrupted wait starts
// over with the full time. The capacity has to be above zero, as a read of 0 bytes is taken for
// the end of input.
InputRead ReadInput(TerminalHandle device, char* buffer, std::size_t capacity, int wait_ms) {
  const int fd = Descriptor(device);
  for (;;) {
    pollfd ready_to_read{fd, POLLIN, 0};
    const int ready = sys.poll(&ready_to_read, 1, wait_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return {InputStatus::kNothing, 0};
    const ssize_t n = ready < 0 ? -1 : sys.read(fd, buffer, capacity);
    if (n > 0) return {InputStatus::kBytes, static_cast<std::size_t>(n)};
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      // The poll saw input but the read got none, for instance because another reader took it
      // first. A caller that does not want to wait is told so at once.
      if (wait_ms == 0) return {InputStatus::kNothing, 0};
      continue;
    }
    return {InputStatus::kEnded, 0};
  }
}

bool TerminalHasModes(TerminalHandle terminal) {
  termios now;
  return sys.tcgetattr(Descriptor(terminal), &now) == 0;
}

namespace {

// Async-signal-safe: only tcgetattr and tcsetattr. A signal that interrupts
// the change does not cancel it.
bool SetModes(TerminalHandle terminal, const termios& modes) {
  for (;;) {
    if (sys.tcsetattr(Descriptor(terminal), TCSANOW, &modes) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

bool ChangeTerminalModes(TerminalHandle terminal, const TerminalModeChange& change,
                         SavedTerminalModes& before) {
  termios now;
  if (sys.tcgetattr(Descriptor(terminal), &now) != 0) return false;
  // Saved before anything changes, so the record is good even when setting the new modes fails. If
  // the modes cannot be read, it is left untouched.
  Modes(before) = now;
  now.c_iflag &= ~InputFlags(change);
  now.c_lflag &= ~LocalFlags(change);
  // Without line editing, a read now returns as soon as one byte is there, with no timer.
  now.c_cc[VMIN] = 1;
  now.c_cc[VTIME] = 0;
  return SetModes(terminal, now);
}

// Modes that cannot be read now are put back whole, as they were found: left
// as they are, the terminal would keep the change after the program.
void UndoTerminalModes(TerminalHandle terminal, const TerminalModeChange& change,
                       const SavedTerminalModes& before) {
  const termios& was = Modes(before);
  termios now;
  if (sys.tcgetattr(Descriptor(terminal), &now) != 0) {
    SetModes(terminal, was);
    return;
  }
  const tcflag_t input = InputFlags(change), local = LocalFlags(change);
  // Only the bits belonging to the change go back to their old state; others keep what they have
  // now. If only echo was switched off, ECHO comes from the saved modes, while an ICANON altered
  // meanwhile stays altered.
  now.c_iflag = (now.c_iflag & ~input) | (was.c_iflag & input);
  now.c_lflag = (now.c_lflag & ~local) | (was.c_lflag & local);
  now.c_cc[VMIN] = was.c_cc[VMIN];
  now.c_cc[VTIME] = was.c_cc[VTIME];
  SetModes(terminal, now);
}

void TakeTerminalSignals(const TerminalSignalHooks& hooks) {
  // Stored before any handler is installed, as a signal may arrive right after that.
  signal_hooks = hooks;
  struct sigaction ours {};
  // All signals that can be blocked wait while a handler runs, so a second one cannot break into
  // the restoring.
  sigfillset(&ours.sa_mask);
  ours.sa_handler = OnFatalSignal;
  for (int i = 0; i < kSignalCount; ++i) {
    took_fatal[i] = false;
    if (sys.sigaction(kFatalSignals[i], nullptr, &previous_fatal[i]) != 0) continue;
    // With SA_SIGINFO the handler is held in the other member, so sa_handler says nothing and the
    // signal counts as handled by someone else.
    if (!(previous_fatal[i].sa_flags & SA_SIGINFO) && previous_fatal[i].sa_handler == SIG_DFL)
      took_fatal[i] = sys.sigaction(kFatalSignals[i], &ours, nullptr) == 0;
  }
  took_suspend = false;
  if (sys.sigaction(SIGTSTP, nullptr, &previous_suspend) == 0 &&
      !(previous_suspend.sa_flags & SA_SIGINFO) && previous_suspend.sa_handler == SIG_DFL) {
    ours.sa_handler = OnSuspend;
    // System calls that can be restarted go on after the program is continued; poll is not among
    // them and still fails with EINTR.
    ours.sa_flags = SA_RESTART;
    took_suspend = sys.sigaction(SIGTSTP, &ours, nullptr) == 0;
  }
}

void GiveBackTerminalSignals() {
  // Signals that were not taken are skipped, so handlers set by others stay in place.
  for (int i = 0; i < kSignalCount; ++i)
    if (took_fatal[i]) sys.sigaction(kFatalSignals[i], &previous_fatal[i], nullptr);
  if (took_suspend) sys.sigaction(SIGTSTP, &previous_suspend, nullptr);
}

static_assert(sizeof(sigset_t) <= 128);

// Holds back every signal that can be blocked for the life of the object. Signals arriving
// meanwhile stay pending until the destructor puts the old mask back. Objects may nest, as each
// restores the mask it found.
SignalsHeld::SignalsHeld() {
  sigset_t all;
  sigfillset(&all);
  sys.sigprocmask(SIG_BLOCK, &all, reinterpret_cast<sigset_t*>(saved_));
}

SignalsHeld::~SignalsHeld() {
  sys.sigprocmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(saved_), nullptr);
}

void AtProcessExit(void (*hook)()) {
  // These hooks run on a normal exit, not on _exit or death by a signal; the signal handlers above
  // cover the fatal signals they took.
  sys.atexit(hook);
}

bool StartTone(TerminalHandle terminal, unsigned hz) {
  // Goes through the table, whose default rings the bell and takes no notice of hz.
  return sys.tone_start(Descriptor(terminal), hz) == 0;
}

void StopTone(TerminalHandle terminal) {
  sys.tone_stop(Descriptor(terminal));
}

void SleepMilliseconds(unsigned ms) {
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // An interrupted sleep writes the time still to go into left, so the next round sleeps only the
  // rest. 1500 ms starts as 1 s and 500,000,000 ns.
  while (sys.nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

std::int64_t MonotonicMilliseconds() {
  return MonotonicNanoseconds() / 1'000'000;
}

}  // namespace morvane

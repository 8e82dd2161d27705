#include <morvane/support/console/terminal_modes.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace morvane {
namespace {

struct Level {
  int fd = -1;
  termios before{};
  TerminalModeChange change{};
};

constexpr int kMaxDepth = 4;
// Plain globals: the signal handlers read them.
Level levels[kMaxDepth];
volatile sig_atomic_t depth = 0;
volatile sig_atomic_t applied = 0;  // 0 while suspended (around a child, after SIGTSTP)

// Signals whose default action ends (or dumps) the process: the terminal is put
// back first. Signals that are ignored or handled by someone else are left alone.
constexpr int kFatalSignals[] = {SIGHUP,  SIGINT, SIGQUIT, SIGTERM, SIGABRT,
                                 SIGSEGV, SIGBUS, SIGFPE,  SIGILL,  SIGALRM};
constexpr int kSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];
struct sigaction previous_fatal[kSignalCount];
bool took_fatal[kSignalCount];
struct sigaction previous_suspend;
bool took_suspend = false;

bool InForeground(int fd) {
  return isatty(fd) && tcgetpgrp(fd) == getpgrp();
}

// Async-signal-safe: only tcgetattr and tcsetattr.
void Apply(Level& level) {
  termios now;
  if (tcgetattr(level.fd, &now) != 0) return;
  level.before = now;
  now.c_iflag &= ~level.change.clear_input;
  now.c_lflag &= ~level.change.clear_local;
  now.c_cc[VMIN] = level.change.min_bytes;
  now.c_cc[VTIME] = level.change.tenths;
  tcsetattr(level.fd, TCSANOW, &now);
}

void Undo(const Level& level) {
  termios now;
  if (tcgetattr(level.fd, &now) != 0) return;
  const TerminalModeChange& c = level.change;
  now.c_iflag = (now.c_iflag & ~c.clear_input) | (level.before.c_iflag & c.clear_input);
  now.c_lflag = (now.c_lflag & ~c.clear_local) | (level.before.c_lflag & c.clear_local);
  now.c_cc[VMIN] = level.before.c_cc[VMIN];
  now.c_cc[VTIME] = level.before.c_cc[VTIME];
  tcsetattr(level.fd, TCSANOW, &now);
}

void UndoAll() {
  if (!applied) return;
  for (int i = depth - 1; i >= 0; --i) Undo(levels[i]);
  applied = 0;
}

void RedoAll() {
  if (applied || depth == 0 || !InForeground(levels[0].fd)) return;
  for (int i = 0; i < depth; ++i) Apply(levels[i]);
  applied = 1;
}

void OnFatalSignal(int sig) {
  const int saved_errno = errno;
  UndoAll();
  // Take the default action: the signal is blocked while this handler runs and
  // is delivered again when it returns.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
  errno = saved_errno;
}

void OnSuspend(int) {
  const int saved_errno = errno;
  UndoAll();
  struct sigaction dfl {
  }, ours{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stops here until continued
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  RedoAll();
  errno = saved_errno;
}

void TakeSignals() {
  struct sigaction ours {};
  sigfillset(&ours.sa_mask);
  ours.sa_handler = OnFatalSignal;
  for (int i = 0; i < kSignalCount; ++i) {
    took_fatal[i] = false;
    if (sigaction(kFatalSignals[i], nullptr, &previous_fatal[i]) != 0) continue;
    if (!(previous_fatal[i].sa_flags & SA_SIGINFO) && previous_fatal[i].sa_handler == SIG_DFL)
      took_fatal[i] = sigaction(kFatalSignals[i], &ours, nullptr) == 0;
  }
  took_suspend = false;
  if (sigaction(SIGTSTP, nullptr, &previous_suspend) == 0 &&
      !(previous_suspend.sa_flags & SA_SIGINFO) && previous_suspend.sa_handler == SIG_DFL) {
    ours.sa_handler = OnSuspend;
    ours.sa_flags = SA_RESTART;
    took_suspend = sigaction(SIGTSTP, &ours, nullptr) == 0;
  }
}

void GiveSignalsBack() {
  for (int i = 0; i < kSignalCount; ++i)
    if (took_fatal[i]) sigaction(kFatalSignals[i], &previous_fatal[i], nullptr);
  if (took_suspend) sigaction(SIGTSTP, &previous_suspend, nullptr);
}

// Keeps the signal handlers from seeing a half-updated level list.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &saved_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace

bool BeginTerminalModes(int fd, const TerminalModeChange& change) {
  if (depth >= kMaxDepth || !InForeground(fd)) return false;
  termios now;
  if (tcgetattr(fd, &now) != 0) return false;
  SignalsHeld held;
  if (depth == 0) {
    TakeSignals();
    applied = 1;
  }
  Level& level = levels[depth];
  level.fd = fd;
  level.change = change;
  if (applied) Apply(level);
  depth = depth + 1;
  return true;
}

void EndTerminalModes() {
  if (depth == 0) return;
  SignalsHeld held;
  depth = depth - 1;
  if (applied) Undo(levels[depth]);
  if (depth == 0) {
    applied = 0;
    GiveSignalsBack();
  }
}

void EndAllTerminalModes() {
  while (depth > 0) EndTerminalModes();
}

int TerminalModeDepth() {
  return depth;
}

void SuspendTerminalModes() {
  SignalsHeld held;
  UndoAll();
}

void ResumeTerminalModes() {
  SignalsHeld held;
  RedoAll();
}

}  // namespace morvane

#include <fcntl.h>
#include <linux/close_range.h>
#include <morvane/support/platform/cp437.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/path_grammar.h>
#include <morvane/support/platform/system.h>
#include <morvane/support/platform/system_calls.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "../host_file.h"
#include "process_host.h"

namespace morvane {
namespace {

// Signal handling around the wait, as system() does: the terminal's interrupt
// and quit keys reach the child, not this process; SIGCHLD is held back so that
// no handler reaps the child before the wait does.
struct ParentSignals {
  struct sigaction interrupt {};
  struct sigaction quit {};
  sigset_t mask{};
};

ParentSignals ShieldParent() {
  ParentSignals saved;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sys.sigaction(SIGINT, &ignore, &saved.interrupt);
  sys.sigaction(SIGQUIT, &ignore, &saved.quit);
  sigset_t child;
  sigemptyset(&child);
  sigaddset(&child, SIGCHLD);
  sys.sigprocmask(SIG_BLOCK, &child, &saved.mask);
  return saved;
}

void RestoreParent(const ParentSignals& saved) {
  sys.sigaction(SIGINT, &saved.interrupt, nullptr);
  sys.sigaction(SIGQUIT, &saved.quit, nullptr);
  sys.sigprocmask(SIG_SETMASK, &saved.mask, nullptr);
}

// Marks every descriptor from 3 on close-on-exec (in the child, just before
// exec): every descriptor of this process has that flag already, and this also
// covers any a library opened without it.
void MarkDescriptorsCloseOnExec() {
  if (sys.close_range(3u, ~0u, CLOSE_RANGE_CLOEXEC) == 0) return;
  struct rlimit limit {};
  rlim_t last = 65536;
  if (sys.getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < last) last = limit.rlim_cur;
  for (rlim_t fd = 3; fd < last; ++fd) sys.fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
}

// The child between fork and exec: default dispositions for every signal (an
// ignored signal would stay ignored across exec), an empty mask, only the
// standard descriptors. An exec failure is reported through the pipe.
[[noreturn]] void RunChild(const std::string& program, bool search_path, char* const* argv,
                           int report_fd) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) sys.sigaction(sig, &default_action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sys.sigprocmask(SIG_SETMASK, &none, nullptr);
  MarkDescriptorsCloseOnExec();
  if (search_path)
    sys.execvp(program.c_str(), argv);
  else
    sys.execv(program.c_str(), argv);
  const int error = errno;
  [[maybe_unused]] const ssize_t written = sys.write(report_fd, &error, sizeof error);
  sys.exit_now(127);
  std::abort();  // the exit entry returns only when a test replaced it
}

// Starts the child; returns 0 and its id, or the host errno of the failure to
// start (fork, or exec as the child reports it).
int Spawn(const std::string& program, bool search_path, const std::vector<std::string>& arguments,
          pid_t& child) {
  std::vector<std::string> host_arguments;
  host_arguments.reserve(arguments.size() + 1);
  host_arguments.push_back(program);
  for (const std::string& argument : arguments) host_arguments.push_back(Cp437NameToUtf8(argument));
  std::vector<char*> argv;
  for (std::string& argument : host_arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int report[2];
  if (sys.pipe2(report, O_CLOEXEC) != 0) return errno;
  // No handler of this process may run in the child before its dispositions are
  // reset: every signal waits until then.
  sigset_t all;
  sigfillset(&all);
  sigset_t saved_mask;
  sys.sigprocmask(SIG_SETMASK, &all, &saved_mask);
  child = sys.fork();
  if (child == 0) RunChild(program, search_path, argv.data(), report[1]);
  const int fork_error = errno;
  sys.sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
  sys.close(report[1]);
  if (child < 0) {
    sys.close(report[0]);
    return fork_error;
  }
  // The pipe closes on a successful exec without a word; otherwise it holds errno.
  int error = 0;
  ssize_t got;
  do {
    got = sys.read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  sys.close(report[0]);
  if (got != static_cast<ssize_t>(sizeof error)) return 0;
  while (sys.waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return error;
}

int WaitForExitCode(pid_t child) {
  int status = 0;
  while (sys.waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

bool HostEntryExists(std::string_view name) {
  std::optional<std::string> host = HostPathFromName(name);
  struct stat info {};
  return host && !host->empty() && sys.lstat(host->c_str(), &info) == 0;
}

HostCommand HostProgramCommand(std::string_view program,
                               const std::vector<std::string>& arguments) {
  HostCommand command;
  command.search_path = !HasPathSeparator(program);
  if (command.search_path) {
    command.program = Cp437NameToUtf8(program);
  } else if (std::optional<std::string> host = HostPathFromName(program)) {
    command.program = *host;
  } else {  // a drive that is not ready
    command.refusal = kIoPathNotFound;
    return command;
  }
  if (command.program.empty()) command.refusal = kIoFileNotFound;
  command.arguments = arguments;
  return command;
}

HostCommand HostInterpreterCommand(std::string_view interpreter, std::string_view command_line) {
  return HostProgramCommand(interpreter.empty() ? std::string_view("/bin/sh") : interpreter,
                            {std::string("-c"), std::string(command_line)});
}

int HostStartAndWait(const HostCommand& command, int& exit_code) {
  const ParentSignals saved = ShieldParent();
  pid_t child = -1;
  int error = 0;
  try {
    error = Spawn(command.program, command.search_path, command.arguments, child);
  } catch (...) {  // a failed allocation: the parent's signals as they were
    RestoreParent(saved);
    throw;
  }
  if (error == 0) exit_code = WaitForExitCode(child);
  RestoreParent(saved);
  return error;
}

std::uint16_t HostStartFailureCode(const HostCommand& command, int error) {
  // A named program tells a missing file from a missing directory, as Windows does.
  return command.search_path ? DosCodeFromErrno(error) : DosCodeForName(error, command.program);
}

std::string ProgramSearchPath() {
  std::string list = EnvironmentValue("PATH");
  std::replace(list.begin(), list.end(), ':', ';');
  return list;
}

}  // namespace morvane

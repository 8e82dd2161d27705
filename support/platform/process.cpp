// Starting a program and waiting for it, the same steps on every host over the
// host's part (process_host.h in the host's folder): a start refused before
// trying, or the console's hooks around the host's start and wait; the exit
// code kept, the search status set.
#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/process.h>

#include "process_host.h"

namespace morvane {
namespace {

int last_exit_code = 0;
ChildProcessHooks child_hooks;

bool Run(HostCommand& command) {
  if (command.refusal != kIoOk) {
    last_exit_code = -1;
    SetSearchStatus(command.refusal);
    return false;
  }
  if (child_hooks.before_start) child_hooks.before_start();
  int exit_code = -1;
  int error = 0;
  try {
    error = HostStartAndWait(command, exit_code);
  } catch (...) {  // a failed allocation: the console as it was
    if (child_hooks.after_end) child_hooks.after_end();
    throw;
  }
  last_exit_code = error == 0 ? exit_code : -1;
  if (child_hooks.after_end) child_hooks.after_end();
  SetSearchStatus(error == 0 ? std::uint16_t{kIoOk} : HostStartFailureCode(command, error));
  return error == 0;
}

}  // namespace

bool StartProgramAndWait(std::string_view program, const std::vector<std::string>& arguments) {
  HostCommand command = HostProgramCommand(program, arguments);
  return Run(command);
}

bool RunCommandInterpreter(std::string_view interpreter, std::string_view command_line) {
  HostCommand command = HostInterpreterCommand(interpreter, command_line);
  return Run(command);
}

int LastExitCode() {
  return last_exit_code;
}

ChildProcessHooks SetChildProcessHooks(const ChildProcessHooks& hooks) {
  ChildProcessHooks previous = child_hooks;
  child_hooks = hooks;
  return previous;
}

}  // namespace morvane

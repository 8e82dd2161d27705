#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/path_grammar.h>
#include <morvane/support/platform/process.h>
#include <morvane/support/platform/system.h>

#include <algorithm>
#include <string>

#include "../host_file.h"
#include "host_names.h"
#include "wide_text.h"
#include "win32_calls.h"
#include "win32_error.h"

namespace morvane {
namespace {

int last_exit_code = 0;
ChildProcessHooks child_hooks;

// Starts the command line (and, when application is not empty, that file
// without a search) and waits for its end. Returns the Win32 error of a failed
// start, or ERROR_SUCCESS with last_exit_code set.
DWORD StartAndWait(const std::wstring& application, std::wstring command_line) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (child_hooks.before_start) child_hooks.before_start();
  const BOOL started =
      win32.CreateProcessW(application.empty() ? nullptr : application.c_str(), command_line.data(),
                           nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  DWORD error = started ? ERROR_SUCCESS : win32.GetLastError();
  last_exit_code = -1;
  if (started) {
    // Ctrl+C reaches the child from the console; this process waits on. (Set
    // only now: the child would inherit the setting.)
    win32.SetConsoleCtrlHandler(nullptr, TRUE);
    DWORD code = 0;
    if (win32.WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
        win32.GetExitCodeProcess(process.hProcess, &code))
      last_exit_code = static_cast<int>(code);
    win32.SetConsoleCtrlHandler(nullptr, FALSE);
    win32.CloseHandle(process.hThread);
    win32.CloseHandle(process.hProcess);
  }
  if (child_hooks.after_end) child_hooks.after_end();
  return error;
}

}  // namespace

bool HostEntryExists(std::string_view name) {
  return !name.empty() &&
         win32.GetFileAttributesW(WidePathFromName(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool StartProgramAndWait(std::string_view program, const std::vector<std::string>& arguments) {
  if (program.empty()) {
    last_exit_code = -1;
    SetSearchStatus(kIoFileNotFound);
    return false;
  }
  const std::wstring wide_program = WidePathFromName(program);
  std::wstring command_line;
  AppendQuotedArgument(command_line, wide_program);
  for (const std::string& argument : arguments) {
    command_line += L' ';
    AppendQuotedArgument(command_line, WideFromCp437(argument));
  }
  // A name without a folder is searched for by the system (the program's own
  // folder, the current one, the system's, then PATH; ".exe" added).
  const DWORD error = StartAndWait(HasPathSeparator(program) ? wide_program : std::wstring(),
                                   std::move(command_line));
  SetSearchStatus(error == ERROR_SUCCESS ? std::uint16_t{kIoOk} : DosCodeFromWin32Error(error));
  return error == ERROR_SUCCESS;
}

bool RunCommandInterpreter(std::string_view interpreter, std::string_view command_line) {
  // cmd.exe takes what follows "/C" as it stands, not as C run-time arguments.
  std::wstring application = WidePathFromName(interpreter);
  if (application.empty()) application = L"cmd.exe";
  std::wstring line;
  AppendQuotedArgument(line, application);
  line += L" /C ";
  line += WideFromCp437(command_line);
  const DWORD error = StartAndWait(
      HasPathSeparator(Cp437FromWide(application)) ? application : std::wstring(), std::move(line));
  SetSearchStatus(error == ERROR_SUCCESS ? std::uint16_t{kIoOk} : DosCodeFromWin32Error(error));
  return error == ERROR_SUCCESS;
}

int LastExitCode() {
  return last_exit_code;
}

ChildProcessHooks SetChildProcessHooks(const ChildProcessHooks& hooks) {
  ChildProcessHooks previous = child_hooks;
  child_hooks = hooks;
  return previous;
}

std::string ProgramSearchPath() {
  return EnvironmentValue("PATH");  // already a ";" list
}

}  // namespace morvane

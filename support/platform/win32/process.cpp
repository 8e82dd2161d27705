#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/path_grammar.h>
#include <morvane/support/platform/system.h>

#include <algorithm>
#include <string>

#include "../host_file.h"
#include "host_names.h"
#include "process_host.h"
#include "wide_text.h"
#include "win32_calls.h"
#include "win32_error.h"

namespace morvane {

bool HostEntryExists(std::string_view name) {
  return !name.empty() &&
         win32.GetFileAttributesW(WidePathFromName(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

HostCommand HostProgramCommand(std::string_view program,
                               const std::vector<std::string>& arguments) {
  HostCommand command;
  if (program.empty()) {
    command.refusal = kIoFileNotFound;
    return command;
  }
  const std::wstring wide_program = WidePathFromName(program);
  AppendQuotedArgument(command.command_line, wide_program);
  for (const std::string& argument : arguments) {
    command.command_line += L' ';
    AppendQuotedArgument(command.command_line, WideFromCp437(argument));
  }
  // A name without a folder is searched for by the system (the program's own
  // folder, the current one, the system's, then PATH; ".exe" added).
  if (HasPathSeparator(program)) command.application = wide_program;
  return command;
}

HostCommand HostInterpreterCommand(std::string_view interpreter, std::string_view command_line) {
  // cmd.exe takes what follows "/C" as it stands, not as C run-time arguments.
  std::wstring application = WidePathFromName(interpreter);
  if (application.empty()) application = L"cmd.exe";
  HostCommand command;
  AppendQuotedArgument(command.command_line, application);
  command.command_line += L" /C ";
  command.command_line += WideFromCp437(command_line);
  if (HasPathSeparator(Cp437FromWide(application))) command.application = std::move(application);
  return command;
}

int HostStartAndWait(const HostCommand& command, int& exit_code) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring command_line = command.command_line;  // CreateProcessW may write to it
  if (!win32.CreateProcessW(command.application.empty() ? nullptr : command.application.c_str(),
                            command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                            &startup, &process))
    return static_cast<int>(win32.GetLastError());
  // Ctrl+C reaches the child from the console; this process waits on. (Set
  // only now: the child would inherit the setting.)
  win32.SetConsoleCtrlHandler(nullptr, TRUE);
  // A program not waited for, or whose exit code cannot be read, has no
  // answer: that is a failure, not a start with an unknown code.
  DWORD code = 0;
  DWORD error = ERROR_SUCCESS;
  if (win32.WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
      !win32.GetExitCodeProcess(process.hProcess, &code)) {
    error = win32.GetLastError();
    if (error == ERROR_SUCCESS) error = ERROR_GEN_FAILURE;
  } else {
    exit_code = static_cast<int>(code);
  }
  win32.SetConsoleCtrlHandler(nullptr, FALSE);
  win32.CloseHandle(process.hThread);
  win32.CloseHandle(process.hProcess);
  return static_cast<int>(error);
}

std::uint16_t HostStartFailureCode(const HostCommand&, int error) {
  return DosCodeFromWin32Error(static_cast<DWORD>(error));
}

std::string ProgramSearchPath() {
  return EnvironmentValue("PATH");  // already a ";" list
}

}  // namespace morvane

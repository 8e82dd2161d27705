#pragma once
// The host's part of starting a program (Windows: CreateProcessW, Ctrl+C left
// to the child while this process waits), beside the portable steps of
// process.cpp. Internal to the platform; posix/process_host.h has the same names.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// A program to start, in the host's form.
struct HostCommand {
  std::uint16_t refusal = 0;  // the DOS code of a start refused before trying, 0 when none
  std::wstring application;   // the file started without a search; empty: the system searches
  std::wstring command_line;
};

// A named program with its arguments, each quoted as one; a name without a
// folder is searched for by the system (refused when empty).
HostCommand HostProgramCommand(std::string_view program, const std::vector<std::string>& arguments);
// `interpreter /C command_line` (cmd.exe when interpreter is empty), the line as
// it stands.
HostCommand HostInterpreterCommand(std::string_view interpreter, std::string_view command_line);
// Starts the command and waits for its end. Returns 0 when it ran (exit_code:
// its exit code whole, -1 when waiting failed), else the Win32 error of the
// failure to start.
int HostStartAndWait(const HostCommand& command, int& exit_code);
// The DOS code of a failure to start.
std::uint16_t HostStartFailureCode(const HostCommand& command, int error);

}  // namespace morvane

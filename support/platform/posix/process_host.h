#pragma once
// The host's part of starting a program (POSIX: fork and exec, the parent's
// signals shielded while it waits), beside the portable steps of process.cpp.
// Internal to the platform; win32/process_host.h has the same names.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// A program to start, in the host's form.
struct HostCommand {
  std::uint16_t refusal = 0;  // the DOS code of a start refused before trying, 0 when none
  std::string program;        // UTF-8: a path, or a name searched along PATH
  bool search_path = false;
  std::vector<std::string> arguments;  // CP437, the program's name not among them
};

// A named program with its arguments; a name without "\" or "/" is searched
// along PATH, other names become host paths (refused when their drive is not
// ready or the name is empty).
HostCommand HostProgramCommand(std::string_view program, const std::vector<std::string>& arguments);
// `interpreter -c command_line`, /bin/sh when interpreter is empty.
HostCommand HostInterpreterCommand(std::string_view interpreter, std::string_view command_line);
// Starts the command and waits for its end. Returns 0 when it ran (exit_code:
// its status, 128 + the signal that ended it, -1 when waiting failed), else the
// errno of the failure to start.
int HostStartAndWait(const HostCommand& command, int& exit_code);
// The DOS code of a failure to start.
std::uint16_t HostStartFailureCode(const HostCommand& command, int error);

}  // namespace morvane

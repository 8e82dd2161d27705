#pragma once
// Starting other programs, the host's program search path, and the search of a
// file along a list of directories. Names and arguments are CP437 texts; they
// become UTF-8 only at the system call.
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Starts `program` with `arguments` (each passed to it as one argument) and waits
// for its end, without time limit. A name without "\" or "/" is looked up along
// the host's PATH. The child starts with default signal dispositions, an empty
// signal mask and only descriptors 0 to 2; while it runs, SIGINT and SIGQUIT do
// not end this process (the child gets them from the terminal). Windows:
// CreateProcessW's own search (the program's folder, the current one, the
// system's, then PATH), the arguments quoted for the C run-time's splitting, the
// exit code whole (32 bits), and Ctrl+C ignored by this process while it waits.
// Sets the search status: 0 when the program ran, else the DOS code of the
// failure to start (2 not found, 5 access denied, ...). Returns true when it ran.
bool StartProgramAndWait(std::string_view program, const std::vector<std::string>& arguments);

// Runs one command line through the command interpreter `interpreter` (the
// host's own when empty) and waits for it, as StartProgramAndWait does. POSIX:
// `interpreter -c command_line` (/bin/sh by default); Windows:
// `interpreter /C command_line` (cmd.exe by default), the line passed as it
// stands, as the interpreter expects it.
bool RunCommandInterpreter(std::string_view interpreter, std::string_view command_line);

// The exit code of the last program started: its status, 128 + the signal number
// when a signal ended it, -1 when waiting failed or the program could not start.
int LastExitCode();

// Hooks through which the console takes part in starting a program without the
// platform depending on it: before the start (leave raw mode, flush output) and
// after the end (enter raw mode again, ask the terminal for the cursor position,
// which the child moved). The platform never calls a null hook.
struct ChildProcessHooks {
  void (*before_start)() = nullptr;
  void (*after_end)() = nullptr;
};
// Returns the hooks set before.
ChildProcessHooks SetChildProcessHooks(const ChildProcessHooks& hooks);

// The host's PATH as a list of directories separated by ";" (the host's ":"
// turned into ";"; Windows keeps its own ";"), in CP437; empty when PATH is unset.
std::string ProgramSearchPath();

// The search of a file along a list of directories separated by ";" ("/" counts
// as "\" in the name and the list):
// - the name as passed, when an entry of that name (any kind) exists relative to
//   the current directory;
// - otherwise the full path (drive form) of the file in the first directory of
//   the list that holds it; empty entries are skipped, and "\" goes between
//   directory and name unless the directory ends in "\" or ":";
// - otherwise, and for the empty name, the empty text.
std::string SearchFileAlongList(std::string_view name, std::string_view directory_list);

}  // namespace morvane

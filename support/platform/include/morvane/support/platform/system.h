#pragma once
// Process-level services: start-up of the platform, arguments, the program's own
// path, the system version and environment variables.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Once, first thing in main: opens /dev/null on closed descriptors 0-2 (so that
// no later file lands on a standard descriptor), ignores SIGPIPE (a closed output
// becomes a write error, never a killed process), installs the heap-exhaustion
// path (run-time error 203), and keeps the arguments (converted to CP437).
void StartPlatform(int argc, char** argv);

// Arguments without the program name, CP437.
const std::vector<std::string>& ProgramArguments();
// The running program's own file in drive form, CP437 (/proc/self/exe: the file
// itself, not the name as typed; argument 0 expanded when that cannot be read).
std::string ProgramFilePath();

// The kernel release's major * 100 + minor (uname); for Linux never below 400
// (every Linux kernel provides what the system needs); 400 when uname fails.
std::uint16_t SystemVersionNumber();

// Environment lookup without regard to letter case (a variable of exactly that
// name wins); unset reads as empty; the value comes back in CP437.
std::string EnvironmentValue(std::string_view name);

// The splitting rule for one command-line text (as a platform that hands the
// program one text uses; Linux hands over argv already split): characters 1 to 32
// separate arguments; a double or single quote opens a stretch that runs to the
// next quote of the same kind, in which blanks belong to the argument; the quotes
// are dropped; two equal quotes in a row outside a stretch stand for nothing. The
// first word, the program, is not returned.
std::vector<std::string> SplitCommandLine(std::string_view command_line);

}  // namespace morvane

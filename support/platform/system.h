#pragma once
// Process-level services: start-up of the platform, arguments, the program's own
// path, the system version (with a test seam) and environment variables.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Once, first thing in main: opens /dev/null on closed descriptors 0-2, ignores
// SIGPIPE, installs the heap-exhaustion path (run-time error 203), and keeps the
// arguments (converted to CP437).
void StartPlatform(int argc, char** argv);

// Arguments without the program name, CP437.
const std::vector<std::string>& ProgramArguments();
// The running program's own file in drive form, CP437.
std::string ProgramFilePath();

struct SystemVersionSeam {
  std::uint16_t (*version_number)() = nullptr;  // major * 100 + minor
};
// Linux: the kernel release's major * 100 + minor, never below 400.
std::uint16_t SystemVersionNumber();
SystemVersionSeam SetSystemVersionSeam(const SystemVersionSeam& seam);

// Environment lookup without regard to letter case; unset reads as empty; the
// value comes back in CP437.
std::string EnvironmentValue(std::string_view name);

// The splitting rule for one command-line text (as a platform that hands the
// program one text uses); the first word, the program, is not returned.
std::vector<std::string> SplitCommandLine(std::string_view command_line);

}  // namespace morvane

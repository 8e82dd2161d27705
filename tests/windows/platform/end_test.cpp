/*
 * Runs win32_probe as a process of its own for each case, then compares its exit code and the
 * start of its standard output.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/temp_dir.h"

namespace morvane {
namespace {

using testing::RunProcess;

struct EndCase {
  std::vector<std::string> arguments;
  int exit_code;
  std::string report_start;
};

// The process's own exit code, read whole inside Wine.
TEST(Win32End, RunTimeErrorsAndProcessorFaults) {
  // 300 and 65535 do not fit in a byte: cut to eight bits, 300 would arrive as 44. The fault cases
  // stop at "0x" because their address is not fixed.
  const EndCase cases[] = {
      {{"runtime-error", "203"}, 203, "Runtime error 203 at 0x00001234\r\n"},
      {{"runtime-error", "300"}, 300, "Runtime error 300 at 0x00001234\r\n"},
      {{"runtime-error", "65535"}, 65535, "Runtime error 65535 at 0x00001234\r\n"},
      {{"divide"}, 200, "Runtime error 200 at 0x"},
      {{"access"}, 216, "Runtime error 216 at 0x"},
  };
  for (const EndCase& c : cases) {
    std::vector<std::string> argv = {testing::ProbePath("win32_probe")};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const testing::ProcessResult result = RunProcess(argv);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.arguments[0];
    EXPECT_EQ(result.out.substr(0, c.report_start.size()), c.report_start) << result.out;
  }
}

}  // namespace
}  // namespace morvane

// End processing, seen from outside: each case runs the probe as a real process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "common/temp_dir.h"

namespace morvane {
namespace {

using testing::ProbePath;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunProcess;

ProcessResult RunEnd(std::vector<std::string> arguments, const ProcessOptions& options = {}) {
  arguments.insert(arguments.begin(), ProbePath("platform_end"));
  return RunProcess(arguments, options);
}

TEST(EndProcessing, ExitCodes) {
  for (int code : {0, 1, 2, 3, 8, 200, 255}) {
    const ProcessResult run = RunEnd({"exit", std::to_string(code)});
    EXPECT_EQ(run.exit_code, code);
    EXPECT_EQ(run.out, "text;");  // no report without a fault address
  }
}

TEST(EndProcessing, HandlerChainRunsMostRecentFirstEachTakenOff) {
  const ProcessResult run = RunEnd({"chain"});
  EXPECT_EQ(run.out, "C(off)BA");
  EXPECT_EQ(run.exit_code, 7);
}

TEST(EndProcessing, AHandlerThatEndsAgainStopsTheChain) {
  const ProcessResult run = RunEnd({"nested"});
  EXPECT_EQ(run.out, "again;");
  EXPECT_EQ(run.exit_code, 1);
}

TEST(EndProcessing, OutputIsWritableAgainForTheHandlers) {
  const ProcessResult run = RunEnd({"closed"});
  EXPECT_EQ(run.out, "before;A");
  EXPECT_EQ(run.exit_code, 4);
}

TEST(EndProcessing, RuntimeErrorReportAfterTheChain) {
  const ProcessResult run = RunEnd({"runtime", "300"});
  EXPECT_EQ(run.out, "C(off)BARuntime error 300 at 0x1234ABCD\r\n");
  EXPECT_EQ(run.exit_code, 255);  // above 255: never its low byte (44)
  const ProcessResult low = RunEnd({"runtime", "200"});
  EXPECT_EQ(low.out, "C(off)BARuntime error 200 at 0x1234ABCD\r\n");
  EXPECT_EQ(low.exit_code, 200);
  const ProcessResult wrap = RunEnd({"runtime", "257"});  // low byte 1 would read as a match
  EXPECT_EQ(wrap.exit_code, 255);
}

TEST(EndProcessing, AnExplicitExitFromAHandlerIsNoRuntimeError) {
  // A report handler that ends with its own code after a run-time error: the
  // run-time error is not reported a second time as an error with that code.
  const ProcessResult run = RunEnd({"runtime-then-exit"});
  EXPECT_EQ(run.out, "again;");
  EXPECT_EQ(run.exit_code, 1);
}

TEST(EndProcessing, HeapExhaustionIsRuntimeError203) {
#ifdef MORVANE_SANITIZED
  GTEST_SKIP() << "the sanitizer's allocator reports running out of memory itself and never "
                  "calls the new-handler";
#else
  const ProcessResult run = RunEnd({"heap"});
  EXPECT_TRUE(std::regex_match(
      run.out, std::regex("handler with 203;Runtime error 203 at 0x[0-9A-F]{8}\r\n")))
      << run.out;
  EXPECT_EQ(run.exit_code, 203);
#endif
}

TEST(EndProcessing, BadAllocEscapingMainIsRuntimeError203) {
  const ProcessResult run = RunEnd({"bad-alloc"});
  EXPECT_TRUE(std::regex_match(run.out, std::regex("ARuntime error 203 at 0x[0-9A-F]{8}\r\n")))
      << run.out;
  EXPECT_EQ(run.exit_code, 203);
}

TEST(EndProcessing, AClosedOutputDoesNotKillTheProcess) {
  const ProcessResult run = RunEnd({"closed-pipe"});
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_code, 6);
}

TEST(EndProcessing, ClosedStandardDescriptorsGetTheNullDevice) {
  const std::string probe = ProbePath("platform_end");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(0), close(1), close(2);
    execl(probe.c_str(), probe.c_str(), "descriptors", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 10);  // 0-2 held something, a new one landed above
}

TEST(EndProcessing, RunsWithoutAnyTerminal) {
  ProcessOptions options;
  options.new_session = true;
  const ProcessResult run = RunEnd({"exit", "42"}, options);
  EXPECT_EQ(run.out, "text;");
  EXPECT_EQ(run.exit_code, 42);
}

}  // namespace
}  // namespace morvane

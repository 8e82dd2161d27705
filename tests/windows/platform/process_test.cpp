/*
 * Runs programs, searches and environment queries on the real system and compares what comes back.
 * The process tests read two values after a start: SearchStatus tells whether the program was
 * found, LastExitCode how it ended. The next start sets them anew, so they are checked in between.
 * The probe plays the child process.
 */
#include <gtest/gtest.h>
#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/process.h>
#include <morvane/support/platform/system.h>

#include <string>

#include "common/probe_io.h"
#include "common/temp_dir.h"
#include "win32_calls.h"

namespace morvane {
namespace {

using testing::RunProcess;
using testing::TempDir;

std::string Probe() {
  return FullPathName(testing::ProbePath("win32_probe"));
}

TEST(Win32Process, ExitCodesAboveByteWidthComeBackWhole) {
  ASSERT_TRUE(StartProgramAndWait(Probe(), {"runtime-error", "300"}));
  EXPECT_EQ(SearchStatus(), 0);
  // Cut to a byte, 300 would come back as 44 (300 - 256) and 65535 as 255.
  EXPECT_EQ(LastExitCode(), 300);
  ASSERT_TRUE(StartProgramAndWait(Probe(), {"runtime-error", "65535"}));
  EXPECT_EQ(LastExitCode(), 65535);
}

TEST(Win32Process, MissingProgramsSetTheSearchStatus) {
  TempDir dir;
  EXPECT_FALSE(StartProgramAndWait(dir.File("missing.exe"), {}));
  EXPECT_EQ(SearchStatus(), 2);
  EXPECT_EQ(LastExitCode(), -1);
  EXPECT_FALSE(StartProgramAndWait(dir.File("nowhere\\missing.exe"), {}));
  EXPECT_EQ(SearchStatus(), 3);
  EXPECT_FALSE(StartProgramAndWait("morvane-no-such-program", {}));
  EXPECT_EQ(SearchStatus(), 2);
}

TEST(Win32Process, ArgumentsArriveAsPassed) {
  // Blanks, quotes and backslashes survive the command line in both directions:
  // this process quotes them, the probe splits by the system's rule.
  const std::vector<std::string> arguments = {"plain", "two words", "tail\\", "C:\\dir\\"};
  std::vector<std::string> argv = {testing::ProbePath("win32_probe"), "arguments"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const testing::ProcessResult result = RunProcess(argv);
  ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
  std::vector<std::string> received;
  // The probe prints one line of hexadecimal for each argument after its mode word, so blanks and
  // quotes in an argument cannot blur the result.
  for (const std::string& line : testing::ReportLines(result.out))
    received.push_back(testing::Unhex(line));
  EXPECT_EQ(received, arguments);
}

TEST(Win32Process, CommandInterpreterRunsOneLine) {
  TempDir dir;
  // cmd.exe by default, with "/C" and the line as it stands.
  ASSERT_TRUE(RunCommandInterpreter(
      "", "echo made>\"" + FullPathName(dir.File("out put.txt")) + "\"&exit 7"));
  EXPECT_EQ(LastExitCode(), 7);
  // No blank stands before the > in the command, since echo would write it to the file too.
  EXPECT_EQ(testing::ReadFile(dir.File("out put.txt")), "made\r\n");
  ASSERT_TRUE(RunCommandInterpreter("cmd.exe", "exit 300"));
  EXPECT_EQ(LastExitCode(), 300);
  EXPECT_FALSE(RunCommandInterpreter(dir.File("no-shell.exe"), "exit 1"));
  EXPECT_EQ(SearchStatus(), 2);
}

TEST(Win32Process, SearchAlongAListOfFolders) {
  TempDir dir;
  dir.Write("tool.exe", "");
  const std::string folder = FullPathName(dir.path());
  // The search must get past a missing folder and the empty entry between the two semicolons.
  EXPECT_EQ(SearchFileAlongList("tool.exe", "C:\\nowhere;;" + folder),
            FullPathName(folder + "\\tool.exe"));
  EXPECT_EQ(SearchFileAlongList("tool.exe", "C:\\nowhere"), "");
  EXPECT_EQ(SearchFileAlongList("", folder), "");
}

TEST(Win32System, EnvironmentIgnoresLetterCase) {
  ASSERT_TRUE(SetEnvironmentVariableW(L"MORVANE_TEST_VALUE", L"Gr\u00fc\u00dfe"));
  EXPECT_EQ(EnvironmentValue("morvane_test_value"),
            "Gr\x81\xE1"
            "e");
  EXPECT_EQ(EnvironmentValue("MORVANE_UNSET_VALUE"), "");
  EXPECT_FALSE(ProgramSearchPath().empty());
}

TEST(Win32System, VersionAndOwnPath) {
  EXPECT_GE(SystemVersionNumber(), 400);
  const std::string own = ProgramFilePath();
  ASSERT_GE(own.size(), 3u);
  EXPECT_EQ(own.substr(1, 2), ":\\");
  EXPECT_EQ(own.substr(own.size() - 4), ".exe");
}

TEST(Win32System, CommandLineSplitting) {
  const std::vector<std::string> expected = {"a b", "c", "it's"};
  // The program name is dropped, a tab separates like a blank, and a single quote inside double
  // quotes is kept.
  EXPECT_EQ(SplitCommandLine("prog \"a b\"\tc \"it's\""), expected);
  EXPECT_EQ(SplitCommandLine("prog ''x"), std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace morvane

// morvane.exe as real Windows processes under Wine: the exit-code table (read
// whole with GetExitCodeProcess), files held by another program, long names,
// and the usage screen on the plain stream when there is no console.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "common/tool_cases.h"

namespace morvane {
namespace {

using testing::ProcessResult;
using testing::RunTool;

class WindowsToolTest : public testing::ToolFilesTest {};

TEST_F(WindowsToolTest, ExitCodes) {
  for (const testing::ToolCase& c :
       testing::ExitCodeCases(digits, empty, dir.File("missing.txt"), dir.path() + "\\")) {
    // Windows hands a program one command line, and the system's splitting rule
    // reads an empty argument's "" as nothing: those cases follow below.
    if (std::find(c.arguments.begin(), c.arguments.end(), "") != c.arguments.end()) continue;
    testing::ExpectToolCase(c);
  }
}

// "" stands for nothing on the command line: only the file name arrives.
TEST_F(WindowsToolTest, AnEmptyArgumentIsNoArgument) {
  EXPECT_EQ(RunTool({dir.File("missing.txt"), ""}).exit_code, 2);
  EXPECT_EQ(RunTool({"x", digits, "", "cbf43926"}).exit_code, 1);
}

TEST_F(WindowsToolTest, RelativeNamesAndOtherSeparators) {
  EXPECT_EQ(RunTool({"digits.txt", "cbf43926"}, dir.path()).exit_code, 1);
  std::string slashes = dir.File("digits.txt");
  for (char& c : slashes)
    if (c == '\\') c = '/';
  EXPECT_EQ(RunTool({slashes, "cbf43926"}).exit_code, 1);
}

// A file that exists but cannot be read is never a match, not even against FFFFFFFF.
TEST_F(WindowsToolTest, UnreadableFilesNeverMatch) {
  EXPECT_EQ(RunTool({dir.path(), "FFFFFFFF"}).exit_code, 0);
  // Held by another program for reading and writing without sharing.
  const std::wstring wide(digits.begin(), digits.end());
  const HANDLE holder = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(RunTool({digits, "FFFFFFFF"}).exit_code, 0);
  EXPECT_EQ(RunTool({digits, "CBF43926"}).exit_code, 0);
  CloseHandle(holder);
  EXPECT_EQ(RunTool({digits, "CBF43926"}).exit_code, 1);
}

// Names longer than 255 characters get the answer the same file gets under a
// short name, also past MAX_PATH: never cut into another name.
TEST_F(WindowsToolTest, LongNamesAreNeverCut) {
  std::string chain = dir.path();
  const auto extend_to = [&](std::size_t length) {
    while (chain.size() < length) {
      chain += "\\" + std::string(40, 'd');
      const std::wstring wide = L"\\\\?\\" + std::wstring(chain.begin(), chain.end());
      ASSERT_TRUE(CreateDirectoryW(wide.c_str(), nullptr)) << chain.size();
    }
  };
  extend_to(200);
  const std::string name255 = chain + "\\" + std::string(255 - chain.size() - 1, 'f');
  ASSERT_EQ(name255.size(), 255u);
  dir.Write(name255.substr(dir.path().size() + 1), "123456789");
  EXPECT_EQ(RunTool({name255, "cbf43926"}).exit_code, 1);
  EXPECT_EQ(RunTool({name255 + "h", "cbf43926"}).exit_code, 3);

  extend_to(300);
  const std::string deep = chain + "\\file.bin";
  const std::wstring wide_deep = L"\\\\?\\" + std::wstring(deep.begin(), deep.end());
  const HANDLE created = CreateFileW(wide_deep.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(created, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(created, "123456789", 9, &written, nullptr);
  CloseHandle(created);
  EXPECT_EQ(RunTool({deep, "cbf43926"}).exit_code, 1);
  EXPECT_EQ(RunTool({deep, "cbf43927"}).exit_code, 0);
  EXPECT_EQ(RunTool({deep + "x", "cbf43926"}).exit_code, 3);
  const std::string relative = deep.substr(dir.path().size() + 1);
  EXPECT_EQ(RunTool({relative, "cbf43926"}, dir.path()).exit_code, 1);
}

TEST_F(WindowsToolTest, BlockBoundaries) {
  testing::ExpectBlockBoundariesMatch(dir);
}

// Without a console the usage screen goes to standard output as CP437 with CR LF.
TEST(WindowsUsageScreen, PlainStreamBytes) {
  const ProcessResult result = RunTool({});
  ASSERT_EQ(result.exit_code, 2);
  bool complete = false;
  const std::vector<std::string> lines = testing::CrLfLines(result.out, complete);
  EXPECT_TRUE(complete) << "every line ends with CR LF";
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0].substr(0, 22), "----=[ Morvane 1.07 \xFE ");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
            testing::UsageLinesAfterTitle());
}

}  // namespace
}  // namespace morvane

// The checking tool as a real process: exit codes, the value forms and the
// usage screen on the plain stream.
#include <fcntl.h>
#include <morvane/strutil/short_text.h>
#include <morvane/tool/check.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "common/tool_cases.h"
#include "gtest/gtest.h"

namespace morvane {
namespace {

using testing::ProcessResult;
using testing::RunProcess;
using testing::RunTool;
using testing::TempDir;
using testing::ToolPath;

TEST(ValueTextTest, StopPositions) {
  struct Case {
    const char* text;
    std::uint32_t value;
    int position;
  };
  const Case cases[] = {
      {"$9304e476", 0x9304E476, 0},
      {"$9304E476", 0x9304E476, 0},
      {"$09304e476", 0x9304E476, 0},
      {"$000000009304e476", 0x9304E476, 0},
      {"$0", 0, 0},
      {"$00", 0, 0},
      {"$FFFFFFFF", 0xFFFFFFFF, 0},
      {"$ffffffff", 0xFFFFFFFF, 0},
      {"$", 0, 2},            // empty argument
      {"$100000000", 0, 10},  // ninth significant digit
      {"$0x12", 0, 3},
      {"$$12", 0, 2},
      {"$+12", 0, 2},
      {"$-12", 0, 2},
      {"$12h", 0, 4},
      {"$ 12", 0, 2},
      {"$1 2", 0, 3},
      {"$12 ", 0, 4},
      {"$00G", 0, 4},
      {"$0000", 0, 0},
  };
  for (const Case& c : cases) {
    ValueParse parse = ParseValueText(ShortText(c.text));
    EXPECT_EQ(parse.position, c.position) << c.text;
    if (c.position == 0) {
      EXPECT_EQ(parse.value, c.value) << c.text;
    }
  }
}

class ToolTest : public testing::ToolFilesTest {};

TEST_F(ToolTest, ExitCodes) {
  for (const testing::ToolCase& c :
       testing::ExitCodeCases(digits, empty, dir.File("missing.txt"), dir.path() + "/")) {
    testing::ExpectToolCase(c);
  }
}

TEST_F(ToolTest, RelativeAndDriveFormNames) {
  EXPECT_EQ(RunTool({"digits.txt", "cbf43926"}, dir.path()).exit_code, 1);
  std::string drive_form = "C:" + dir.path() + "/digits.txt";
  for (char& c : drive_form)
    if (c == '/') c = '\\';
  EXPECT_EQ(RunTool({drive_form, "cbf43926"}).exit_code, 1);
}

// One case for each rule of the manual page's FILE NAMES, with a file beside it
// that the rule's name would otherwise reach; names are relative to the folder.
TEST_F(ToolTest, FileNameRules) {
  dir.Write("\xD0\x96.txt", "123456789");  // a Cyrillic letter, which CP437 lacks
  dir.Write("\xC3\xA9.txt", "123456789");  // e with an acute accent, which it has
  dir.Write("\xFF.txt", "123456789");      // not valid UTF-8
  dir.Write("a\\b", "123456789");
  ASSERT_EQ(mkdir(dir.File("a").c_str(), 0755), 0);
  dir.Write("a/b", "123456789");
  dir.Write("x\\y", "123456789");
  dir.Write("a:b", "123456789");
  std::string chain;  // folders whose path is over 255 characters
  while (chain.size() < 260) {
    chain += std::string(50, 'f') + "/";
    ASSERT_EQ(mkdir(dir.File(chain).c_str(), 0755), 0);
  }
  dir.Write(chain + "digits.txt", "123456789");
  std::string drive_form = "C:" + dir.path() + "/digits.txt";
  for (char& c : drive_form)
    if (c == '/') c = '\\';
  std::string other_drive = drive_form;
  other_drive[0] = 'D';
  struct Case {
    std::string name;
    int exit_code;
  };
  const Case cases[] = {
      {"\xD0\x96.txt", 3},                 // read as "?.txt"
      {"\xC3\xA9.txt", 1},                 //
      {"\xFF.txt", 3},                     //
      {chain + "digits.txt", 1},           // a long name: its folder, then its last component
      {chain + std::string(256, 'x'), 3},  // a last component over 255
      {chain + "missing/digits.txt", 3},   //
      {chain, 3},                          // ends in a separator
      {"x\\y", 3},                         // a backslash separates: x/y does not exist
      {"a\\b", 1},                         // a\b names a/b
      {drive_form, 1},                     // C:\...
      {drive_form.substr(2), 1},           // \...
      {other_drive, 3},                    // another drive is not ready
      {"a:b", 3},                          // read as drive A:, file b
      {"./a:b", 1},                        //
      {"DIGITS.TXT", 3},                   // letter case counts
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunTool({c.name, "CBF43926"}, dir.path()).exit_code, c.exit_code) << c.name;
}

// A file that exists but cannot be read is never a match, not even against FFFFFFFF.
TEST_F(ToolTest, UnreadableFilesNeverMatch) {
  EXPECT_EQ(RunTool({dir.path(), "FFFFFFFF"}).exit_code, 0);
  EXPECT_EQ(RunTool({dir.path(), "0"}).exit_code, 0);

  // Held by another program for reading and writing without sharing.
  int holder = open(digits.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(RunTool({digits, "FFFFFFFF"}).exit_code, 0);
  EXPECT_EQ(RunTool({digits, "CBF43926"}).exit_code, 0);
  close(holder);
  EXPECT_EQ(RunTool({digits, "CBF43926"}).exit_code, 1);
}

TEST_F(ToolTest, NoReadPermission) {
  ASSERT_EQ(chmod(digits.c_str(), 0200), 0);
  if (geteuid() != 0) {
    EXPECT_EQ(RunTool({digits, "FFFFFFFF"}).exit_code, 0);
    return;
  }
  // Root reads anything: run the tool as an unprivileged user instead.
  if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is missing";
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chown(digits.c_str(), 65534, 65534), 0);
  for (std::string path = dir.path(); path.size() > 1; path = path.substr(0, path.rfind('/'))) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && !(info.st_mode & S_IXOTH))
      GTEST_SKIP() << path << " is not reachable by an unprivileged user";
  }
  auto run_as_nobody = [&](const std::string& value) {
    testing::ProcessOptions options;
    options.new_session = true;
    return RunProcess({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                       ToolPath(), digits, value},
                      options)
        .exit_code;
  };
  EXPECT_EQ(run_as_nobody("FFFFFFFF"), 0);
  EXPECT_EQ(run_as_nobody("CBF43926"), 0);
  chmod(digits.c_str(), 0644);
  EXPECT_EQ(run_as_nobody("CBF43926"), 1);
}

TEST_F(ToolTest, BlockBoundaries) {
  testing::ExpectBlockBoundariesMatch(dir);
}

// Without a terminal the usage screen goes to standard output as CP437 with CR LF.
TEST(UsageScreenTest, PlainStreamBytes) {
  ProcessResult result = RunTool({});
  ASSERT_EQ(result.exit_code, 2);
  bool complete = false;
  const std::vector<std::string> lines = testing::CrLfLines(result.out, complete);
  EXPECT_TRUE(complete) << "every line ends with CR LF";
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0].substr(0, 22), "----=[ Morvane 1.07 \xFE ");
  EXPECT_LE(lines[0].size(), 78u);
  EXPECT_NE(lines[1], "");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
            testing::UsageLinesAfterTitle());
  // The two columns: English descriptions start in column 43 (47 for the continuation).
  for (int i : {7, 9, 10, 11})
    EXPECT_EQ(lines[i].substr(42, 4), std::string(1, lines[i][2]) + " - ");
  EXPECT_EQ(lines[8].substr(46, 7), "MORVANE");
  // The same screen for a bad value.
  TempDir dir;
  ProcessResult bad = RunTool({dir.Write("f", "x"), "xyz"});
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_EQ(bad.out, result.out);
}

}  // namespace
}  // namespace morvane

// File-name arguments longer than 255 characters, with the tool as a process:
// they get the answer the same file gets under a short name.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "gtest/gtest.h"

namespace morvane {
namespace {

using testing::RunProcess;
using testing::TempDir;
using testing::ToolPath;

constexpr const char* kDigits = "123456789";  // CRC-32 CBF43926
constexpr const char* kDigitsCrc = "CBF43926";

int RunTool(const std::string& file, const std::string& value, const std::string& directory = "") {
  testing::ProcessOptions options;
  options.working_directory = directory;
  options.new_session = true;
  return RunProcess({ToolPath(), file, value}, options).exit_code;
}

std::string DriveForm(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return "C:" + path;
}

class LongNameTest : public ::testing::Test {
 protected:
  // Creates directories below the temporary directory until their path, relative
  // to it, is at least `length` characters long; returns that relative path.
  std::string MakeChain(std::size_t length, char letter = 'd') {
    std::string relative;
    while (relative.size() < length) {
      relative += (relative.empty() ? "" : "/") + std::string(40, letter);
      EXPECT_EQ(mkdir(dir.File(relative).c_str(), 0755), 0) << relative;
    }
    return relative;
  }

  TempDir dir;
};

TEST_F(LongNameTest, NamesOf255And256Characters) {
  const std::string chain = dir.path() + "/" + MakeChain(200);
  const std::string name255 = chain + "/" + std::string(255 - chain.size() - 1, 'f');
  const std::string name256 = name255 + "g";
  ASSERT_EQ(name255.size(), 255u);
  dir.Write(name255.substr(dir.path().size() + 1), kDigits);
  dir.Write(name256.substr(dir.path().size() + 1), kDigits);
  EXPECT_EQ(RunTool(name255, kDigitsCrc), 1);
  EXPECT_EQ(RunTool(name255, "0"), 0);
  EXPECT_EQ(RunTool(name256, kDigitsCrc), 1);
  EXPECT_EQ(RunTool(name256, "0"), 0);
  // A missing name whose first 255 characters name an existing file.
  EXPECT_EQ(RunTool(name255 + "h", kDigitsCrc), 3);
  EXPECT_EQ(RunTool(name256 + "h", kDigitsCrc), 3);
}

TEST_F(LongNameTest, FileUnderA300CharacterPath) {
  const std::string relative = MakeChain(290) + "/file.bin";
  dir.Write(relative, kDigits);
  const std::string absolute = dir.File(relative);
  ASSERT_GT(relative.size(), 300u);
  struct Case {
    std::string name;
    std::string directory;
  };
  const std::vector<Case> cases = {
      {absolute, ""},
      {DriveForm(absolute), ""},
      {DriveForm(absolute).substr(2), ""},  // "\tmp\..."
      {relative, dir.path()},
      {"C:" + relative, dir.path()},
      {"./" + relative, dir.path()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunTool(c.name, kDigitsCrc, c.directory), 1) << c.name;
    EXPECT_EQ(RunTool(c.name, "CBF43927", c.directory), 0) << c.name;
    EXPECT_EQ(RunTool(c.name, "xyz", c.directory), 2) << c.name;
    EXPECT_EQ(RunTool(c.name + "x", "xyz", c.directory), 3) << c.name;
  }
  // Another drive is not ready, as for a short name.
  std::string other_drive = DriveForm(absolute);
  other_drive[0] = 'D';
  EXPECT_EQ(RunTool(other_drive, kDigitsCrc), 3);
  // The directory of the long name, checked under its own name, cannot be read.
  EXPECT_EQ(RunTool(dir.File(MakeChain(290, 'e')), "FFFFFFFF"), 0);
}

// The system resolves ".." after a symbolic link to the parent of the link's
// target, and so does the long name.
TEST_F(LongNameTest, DotDotThroughASymbolicLink) {
  const std::string chain = MakeChain(280);
  ASSERT_EQ(mkdir(dir.File(chain + "/far").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File(chain + "/far/away").c_str(), 0755), 0);
  ASSERT_EQ(symlink("far/away", dir.File(chain + "/link").c_str()), 0);
  dir.Write(chain + "/far/t.txt", kDigits);
  dir.Write(chain + "/t.txt", "beside the link");
  const std::string long_name = dir.File(chain + "/link/../t.txt");
  for (const char* value : {kDigitsCrc, "CCB192C7"}) {
    const int short_answer = RunTool("link/../t.txt", value, dir.File(chain));
    EXPECT_EQ(RunTool(long_name, value), short_answer) << value;
    EXPECT_EQ(RunTool(DriveForm(long_name), value), short_answer) << value;
  }
  EXPECT_EQ(RunTool(long_name, kDigitsCrc), 1);
}

TEST_F(LongNameTest, NamesThatAnswerMissing) {
  const std::string chain = MakeChain(280);
  dir.Write(chain + "/file.bin", kDigits);
  // A directory whose name holds a wildcard exists, and still does not count.
  ASSERT_EQ(mkdir(dir.File(chain + "/d?r").c_str(), 0755), 0);
  dir.Write(chain + "/d?r/file.bin", kDigits);
  const std::string absolute = dir.File(chain);
  const std::vector<std::string> names = {
      absolute + "/d?r/file.bin",              // wildcard in the directory part
      absolute + "/d*/file.bin",               //
      absolute + "/file.bi?",                  // wildcard in the last component
      absolute + "/",                          // no last component
      DriveForm(absolute) + "\\",              //
      absolute + "/" + std::string(256, 'f'),  // last component over 255
      absolute + "/missing/file.bin",          // missing directory
      absolute + "/file.bin/file.bin",         // a file as directory
      std::string(300, 'f'),                   // one component over 255
  };
  for (const std::string& name : names) EXPECT_EQ(RunTool(name, kDigitsCrc), 3) << name;

  // The directory part goes to the system unchanged: over 4096 bytes it is
  // refused, even where resolved as text it would name the current directory.
  dir.Write("digits.txt", kDigits);
  std::string dots;
  while (dots.size() < 4000) dots += "./";
  EXPECT_EQ(RunTool(dots + "digits.txt", kDigitsCrc, dir.path()), 1);
  while (dots.size() <= 4096) dots += "./";
  EXPECT_EQ(RunTool(dots + "digits.txt", kDigitsCrc, dir.path()), 3);
}

}  // namespace
}  // namespace morvane

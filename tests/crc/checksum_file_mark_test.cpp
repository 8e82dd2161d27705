// The checksum file writer's turning mark, seen on the plain output stream of a
// child process (the probe checksum_writer).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "crc/checksum_file_lines.h"

namespace morvane {
namespace {

using testing::LinesOf;
using testing::TempDir;

// The turning mark, seen on the plain output stream of a child process.
class ChecksumFileMarkTest : public ::testing::Test {
 protected:
  testing::ProcessResult Run(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {testing::ProbePath("checksum_writer")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    testing::ProcessOptions options;
    options.new_session = true;  // no terminal: standard output is the plain stream
    return testing::RunProcess(argv, options);
  }
  TempDir dir_;
};

TEST_F(ChecksumFileMarkTest, MarkShownWhileTheProgramIsReadAndErasedAfterwards) {
  dir_.Write("PROG.exe", "abc");
  const testing::ProcessResult result = Run({dir_.File("PROG")});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "|\b \b");
  EXPECT_EQ(result.err, "0\n");
  EXPECT_EQ(LinesOf(dir_.File("PROG.xXx")).size(), 12u);
}

TEST_F(ChecksumFileMarkTest, MissingProgramOnlyErasesTheMarkPlace) {
  const testing::ProcessResult result = Run({dir_.File("PROG")});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, " \b");
  EXPECT_EQ(result.err, "0\n");
}

TEST_F(ChecksumFileMarkTest, NoMarkWhenTheChecksumFileCannotBeCreated) {
  dir_.Write("PROG.exe", "abc");
  std::filesystem::create_directory(dir_.File("PROG.xXx"));
  const testing::ProcessResult result = Run({dir_.File("PROG")});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "0\n");
}

TEST_F(ChecksumFileMarkTest, FailingConsoleOutputDoesNotSpoilTheRecord) {
  // FileCrc shows its mark before reading: a console write that fails (error 101)
  // must not stop the reads that follow.
  dir_.Write("PROG.exe", "123456789");
  const testing::ProcessResult result = Run({"--failing-output", dir_.File("PROG")});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "0\n");
  const std::vector<std::string> lines = LinesOf(dir_.File("PROG.xXx"));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "$E3069283");
  EXPECT_EQ(lines[4], "MD5 Checksum = 25f9e794323b453885f5181f1b624d0b");
}

}  // namespace
}  // namespace morvane

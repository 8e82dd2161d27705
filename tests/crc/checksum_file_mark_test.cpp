// The checksum file writer's turning mark, seen on the plain output stream of a
// child process (the probe checksum_writer).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/probe_io.h"
#include "common/temp_dir.h"
#include "crc/checksum_file_lines.h"

namespace morvane {
namespace {

using testing::LinesOf;
using testing::TempDir;

// Each test gets its own directory and passes the probe the path without extension: PROG stands
// for the program PROG.exe and the record PROG.xXx.
class ChecksumFileMarkTest : public ::testing::Test {
 protected:
  testing::ProcessResult Run(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {testing::ProbePath("checksum_writer")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    testing::ProcessOptions options;
    options.new_session = true;  // no terminal: standard output is the plain stream
    testing::ProcessResult result = testing::RunProcess(argv, options);
    // Standard error is reduced to the probe's own report, so that the tests can compare it
    // exactly.
    result.err = testing::ProbeReport(result.err);
    return result;
  }
  TempDir dir_;
};

TEST_F(ChecksumFileMarkTest, MarkShownWhileTheProgramIsReadAndErasedAfterwards) {
  dir_.Write("PROG.exe", "abc");
  const testing::ProcessResult result = Run({dir_.File("PROG")});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // A bar is drawn and the cursor steps back onto it, then a blank overwrites it and the cursor
  // steps back again, leaving the line as it was.
  EXPECT_EQ(result.out, "|\b \b");
  EXPECT_EQ(result.err, "0\n");
  EXPECT_EQ(LinesOf(dir_.File("PROG.xXx")).size(), 12u);
}

TEST_F(ChecksumFileMarkTest, MissingProgramOnlyErasesTheMarkPlace) {
  const testing::ProcessResult result = Run({dir_.File("PROG")});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // No bar was drawn, but the blank and the step back are still written.
  EXPECT_EQ(result.out, " \b");
  EXPECT_EQ(result.err, "0\n");
}

TEST_F(ChecksumFileMarkTest, NoMarkWhenTheChecksumFileCannotBeCreated) {
  dir_.Write("PROG.exe", "abc");
  // A directory under the record's name makes creating the file fail although the program itself
  // is readable.
  std::filesystem::create_directory(dir_.File("PROG.xXx"));
  const testing::ProcessResult result = Run({dir_.File("PROG")});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "0\n");
}

}  // namespace
}  // namespace morvane

// The turning mark on a console whose every write fails: the probes' standard
// output is /dev/full. The value and the checksum record must not suffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "crc/checksum_file_lines.h"

namespace morvane {
namespace {

using testing::LinesOf;
using testing::TempDir;

testing::ProcessResult RunOnAFullDevice(const std::string& probe,
                                        const std::vector<std::string>& names) {
  std::vector<std::string> argv = {testing::ProbePath(probe), "--failing-output"};
  argv.insert(argv.end(), names.begin(), names.end());
  testing::ProcessOptions options;
  options.new_session = true;  // no terminal: standard output is the plain stream
  return testing::RunProcess(argv, options);
}

TEST(CrcCalculatorProgress, FailingConsoleWritesDoNotSpoilTheValue) {
  // Every mark written fails; the file is still read in full and no write
  // error is left pending.
  TempDir dir;
  const std::string digits = dir.Write("digits", "123456789");
  const testing::ProcessResult result =
      RunOnAFullDevice("turning_mark", {digits, dir.File("missing")});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err,
            "CBF43926 1 0\n"
            "FFFFFFFF 1 0\n");
}

TEST(ChecksumFileMarkOnAFullDevice, FailingConsoleOutputDoesNotSpoilTheRecord) {
  // FileCrc shows its mark before reading: a console write that fails (error 101)
  // must not stop the reads that follow.
  TempDir dir;
  dir.Write("PROG.exe", "123456789");
  const testing::ProcessResult result = RunOnAFullDevice("checksum_writer", {dir.File("PROG")});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "0\n");
  const std::vector<std::string> lines = LinesOf(dir.File("PROG.xXx"));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "$E3069283");
  EXPECT_EQ(lines[4], "MD5 Checksum = 25f9e794323b453885f5181f1b624d0b");
}

}  // namespace
}  // namespace morvane

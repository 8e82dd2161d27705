// CrcCalculator where it meets the POSIX platform: a read error from a file of
// /proc, device failures injected through the system-call table, and the
// turning mark seen by a probe process (a failing console is /dev/full).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <morvane/crc/crc_calculator.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/system_calls.h>

#include <cerrno>
#include <string>

#include "common/temp_dir.h"
#include "crc/crc_file_fixture.h"

namespace morvane {
namespace {

using testing::TempDir;

TEST_F(CrcCalculatorFile, ReadErrorEndsReadingSilently) {
  // Reading this process's own memory at address 0 fails at once.
  const std::string name = "/proc/self/mem";
  BinaryFile probe;
  AssignFile(probe, name);
  SetFileOpenMode(kOpenReadShareRead);
  ResetFile(probe);
  if (IoResult() != kIoOk) GTEST_SKIP() << name << " cannot be opened here";
  CloseFile(probe);
  EXPECT_EQ(calculator_.FileCrc(ShortText(name)), 0x00000000u);  // no bytes counted
  EXPECT_FALSE(calculator_.LastReadComplete());
  EXPECT_EQ(IoResult(), kIoOk);
}

int failing_opens_left = 0;
int open_attempts = 0;

// Fails with EIO (the device failure, 162) until failing_opens_left runs out.
int FlakyOpen(const char* path, int flags, mode_t mode) {
  ++open_attempts;
  if (failing_opens_left > 0) {
    --failing_opens_left;
    errno = EIO;
    return -1;
  }
  return open(path, flags, mode);
}

TEST_F(CrcCalculatorFile, DeviceFailureOnOpeningIsTriedElevenTimes) {
  const std::string digits = dir_.Write("digits", "123456789");
  ScopedSystemCall<&SystemCalls::open> flaky_open(FlakyOpen);
  struct Case {
    int failures;
    std::uint32_t value;
    int attempts;
  };
  for (const Case& c : {Case{10, 0xCBF43926u, 11}, Case{11, CrcCalculator::kFailureValue, 11},
                        Case{1, 0xCBF43926u, 2}}) {
    failing_opens_left = c.failures;
    open_attempts = 0;
    EXPECT_EQ(calculator_.FileCrc(ShortText(digits)), c.value) << c.failures;
    EXPECT_EQ(open_attempts, c.attempts) << c.failures;
    EXPECT_EQ(IoResult(), kIoOk);
  }
  // Any other failure ends at once.
  failing_opens_left = 0;
  open_attempts = 0;
  EXPECT_EQ(calculator_.FileCrc(ShortText(dir_.File("missing"))), CrcCalculator::kFailureValue);
  EXPECT_EQ(open_attempts, 1);
}

TEST(CrcCalculatorProgress, TurningMarksOnThePlainStream) {
  TempDir dir;
  const std::string a = dir.Write("a", "a");
  const std::string b = dir.Write("b", "bb");
  const std::string c = dir.Write("c", "");
  const std::string d = dir.Write("d", "123456789");
  testing::ProcessOptions options;
  options.new_session = true;  // no terminal: standard output is the plain stream
  const testing::ProcessResult result = testing::RunProcess(
      {testing::ProbePath("turning_mark"), a, dir.File("missing"), b, dir.path(), c, d}, options);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // Each opened file: its mark and a backspace, then a blank and a backspace.
  // A file that cannot be opened: only the blank and the backspace.
  EXPECT_EQ(result.out, std::string("|\b \b") + " \b" + "/\b \b" + " \b" + "-\b \b" + "\\\b \b");
  EXPECT_EQ(result.err,
            "E8B7BE43 1 0\n"
            "FFFFFFFF 1 0\n"
            "B5AE1BAE 2 0\n"
            "FFFFFFFF 2 0\n"
            "00000000 3 0\n"
            "CBF43926 4 0\n");
}

TEST(CrcCalculatorProgress, FailingConsoleWritesDoNotSpoilTheValue) {
  // Every mark written to a full device fails; the file is still read in full
  // and no write error is left pending.
  TempDir dir;
  const std::string digits = dir.Write("digits", "123456789");
  testing::ProcessOptions options;
  options.new_session = true;
  const testing::ProcessResult result = testing::RunProcess(
      {testing::ProbePath("turning_mark"), "--failing-output", digits, dir.File("missing")},
      options);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err,
            "CBF43926 1 0\n"
            "FFFFFFFF 1 0\n");
}

}  // namespace
}  // namespace morvane

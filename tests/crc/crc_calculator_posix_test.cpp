// CrcCalculator where it meets the POSIX platform: a read error from a file of
// /proc, device failures injected through the system-call table.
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

}  // namespace
}  // namespace morvane

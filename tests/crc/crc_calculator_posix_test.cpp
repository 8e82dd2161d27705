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

// Fails with EIO (the device failure, 162) while flaky_opens.failing_left lasts.
int FlakyOpen(const char* path, int flags, mode_t mode) {
  ++flaky_opens.attempts;
  if (flaky_opens.failing_left > 0) {
    --flaky_opens.failing_left;
    errno = EIO;
    return -1;
  }
  return open(path, flags, mode);
}

TEST_F(CrcCalculatorFile, DeviceFailureOnOpeningIsTriedElevenTimes) {
  ScopedSystemCall<&SystemCalls::open> flaky_open(FlakyOpen);
  ExpectDeviceFailuresRetried();
}

}  // namespace
}  // namespace morvane

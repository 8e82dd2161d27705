// The tool's main flow in-process, with a read error made to happen part-way
// through the file by replacing the system table's read.
#include <morvane/crc/crc_calculator.h>
#include <morvane/support/platform/system_calls.h>
#include <morvane/tool/check.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "common/temp_dir.h"
#include "gtest/gtest.h"

namespace morvane {
namespace {

int reads_before_failure = 0;

ssize_t FailingRead(int descriptor, void* buffer, std::size_t count) {
  if (reads_before_failure-- <= 0) {
    errno = EIO;
    return -1;
  }
  return read(descriptor, buffer, count);
}

std::string Hex(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

TEST(ReadErrorTest, PartialReadIsNeverAMatch) {
  testing::TempDir dir;
  std::string bytes(30000, 'x');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
  const std::string file = dir.Write("data.bin", bytes);
  CrcCalculator calculator;
  const std::string whole = Hex(calculator.MemoryCrc(bytes.data(), bytes.size()));
  // What the bytes before the failure give: the first 10240-byte block.
  const std::string first_block = Hex(calculator.MemoryCrc(bytes.data(), 10240));

  EXPECT_EXIT(RunCheck({file, whole}), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(
      {
        reads_before_failure = 1;
        ScopedSystemCall<&SystemCalls::read> failing_read(FailingRead);
        RunCheck({file, first_block});
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        reads_before_failure = 1;
        ScopedSystemCall<&SystemCalls::read> failing_read(FailingRead);
        RunCheck({file, whole});
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace morvane

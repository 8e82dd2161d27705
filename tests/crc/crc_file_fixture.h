#pragma once
// The fixture of the CrcCalculator file tests: a temporary directory, a
// calculator, and the process-wide file-open mode kept as the test found it;
// and the check of the retries on opening, run on each host through its own
// table.
#include <gtest/gtest.h>
#include <morvane/crc/crc_calculator.h>
#include <morvane/strutil/short_text.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>

#include <cstdint>
#include <string>

#include "common/temp_dir.h"

namespace morvane {

class FileModeGuard {
 public:
  FileModeGuard() : saved_(FileOpenMode()) {}
  ~FileModeGuard() { SetFileOpenMode(saved_); }
  FileModeGuard(const FileModeGuard&) = delete;
  FileModeGuard& operator=(const FileModeGuard&) = delete;

 private:
  std::uint8_t saved_;
};

// The counters of a host's replaced open entry, which fails with the device
// failure (162) while failing_left lasts.
struct FlakyOpens {
  int failing_left = 0;
  int attempts = 0;
};
inline FlakyOpens flaky_opens;

class CrcCalculatorFile : public ::testing::Test {
 protected:
  // With the open entry replaced by the flaky one: a device failure is tried
  // eleven times in all, any other failure once.
  void ExpectDeviceFailuresRetried() {
    const std::string digits = dir_.Write("digits", "123456789");
    struct Case {
      int failures;
      std::uint32_t value;
      int attempts;
    };
    for (const Case& c : {Case{10, 0xCBF43926u, 11}, Case{11, CrcCalculator::kFailureValue, 11},
                          Case{1, 0xCBF43926u, 2}}) {
      flaky_opens = {c.failures, 0};
      EXPECT_EQ(calculator_.FileCrc(ShortText(digits)), c.value) << c.failures;
      EXPECT_EQ(flaky_opens.attempts, c.attempts) << c.failures;
      EXPECT_EQ(IoResult(), kIoOk);
    }
    // Any other failure ends at once.
    flaky_opens = {0, 0};
    EXPECT_EQ(calculator_.FileCrc(ShortText(dir_.File("missing"))), CrcCalculator::kFailureValue);
    EXPECT_EQ(flaky_opens.attempts, 1);
  }

  testing::TempDir dir_;
  FileModeGuard mode_guard_;
  CrcCalculator calculator_;
};

}  // namespace morvane

#pragma once
// The fixture of the CrcCalculator file tests: a temporary directory, a
// calculator, and the process-wide file-open mode kept as the test found it.
#include <gtest/gtest.h>
#include <morvane/crc/crc_calculator.h>
#include <morvane/support/platform/file.h>

#include <cstdint>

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

class CrcCalculatorFile : public ::testing::Test {
 protected:
  testing::TempDir dir_;
  FileModeGuard mode_guard_;
  CrcCalculator calculator_;
};

}  // namespace morvane

#pragma once
// What the fast and the slow tests of every CRC path share: the byte table as
// the reference, the polynomials and data tried, and the fixture that forces
// the path under test (skipping a path this build or CPU lacks).
#include <gtest/gtest.h>
#include <morvane/crc/crc_calculator.h>
#include <morvane/crc/crc_path_hooks.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "crc/crc_path_printer.h"

namespace morvane {

inline std::uint32_t ByteTableUpdate(const CrcCalculator& calculator, std::uint32_t crc,
                                     const unsigned char* data, std::size_t length) {
  const auto table = calculator.Table();
  for (std::size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ table[(crc ^ data[i]) & 0xFF];
  return crc;
}

inline std::vector<std::uint32_t> Polynomials() {
  std::vector<std::uint32_t> polynomials = {0xEDB88320, 0x82F63B78, 0xEB31D82E, 0xD5828281};
  std::mt19937 random(977);
  for (int i = 0; i < 3; ++i) polynomials.push_back(static_cast<std::uint32_t>(random()) | 1);
  polynomials.push_back(0x80000000);  // x^32 + 1
  return polynomials;
}

inline std::vector<unsigned char> RandomBuffer(std::size_t length, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::vector<unsigned char> bytes(length);
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
  return bytes;
}

class CrcPathTest : public ::testing::TestWithParam<CrcPath> {
 protected:
  void SetUp() override {
    if (!ForceCrcPath(GetParam()))
      GTEST_SKIP() << "the " << CrcPathName(GetParam())
                   << " path is not built for this machine or this CPU lacks it";
    ASSERT_EQ(ActiveCrcPath(), GetParam());
  }
  void TearDown() override { ResetCrcPath(); }
};

// Test names carry the path's name ("crc32-sse42" as crc32_sse42).
inline std::string CrcPathTestName(const ::testing::TestParamInfo<CrcPath>& info) {
  std::string name(CrcPathName(info.param));
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

}  // namespace morvane

// CrcCalculator against an independent CRC-32 on 200 random inputs of up to
// 3 MB, through whatever path this machine chooses.
#include <gtest/gtest.h>
#include <morvane/crc/crc_calculator.h>

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "crc/crc_path_fixture.h"
#include "crc/reference_crc32.h"

namespace morvane {
namespace {

using testing::ReferenceCrc32;

TEST(CrcCalculatorMemory, AgreesWithTheReferenceOnRandomData) {
  CrcCalculator calculator;
  std::mt19937_64 random(20240611);
  for (int round = 0; round < 200; ++round) {
    const std::size_t length = random() % (round < 150 ? 5000 : 3'000'000);
    const std::vector<unsigned char> bytes = RandomBuffer(length, random());
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ASSERT_EQ(calculator.MemoryCrc(bytes.data(), bytes.size()), ReferenceCrc32(text)) << length;
  }
}

}  // namespace
}  // namespace morvane

// Every path of the engine, forced in turn, for every length up to 1 KiB at
// every alignment within a cache line: seconds per path.
#include <gtest/gtest.h>
#include <morvane/crc/crc_calculator.h>

#include <cstdint>
#include <random>
#include <vector>

#include "crc/crc_path_fixture.h"

namespace morvane {
namespace {

TEST_P(CrcPathTest, EveryShortLengthAtEveryAlignment) {
  const std::vector<unsigned char> bytes = RandomBuffer(1024 + 64, 1);
  std::mt19937 random(2);
  for (std::uint32_t polynomial : Polynomials()) {
    CrcCalculator calculator(polynomial);
    // A dedicated instruction runs only for its own polynomials.
    ASSERT_EQ(calculator.Path() == GetParam(), CrcPathServes(GetParam(), polynomial))
        << std::hex << polynomial;
    for (std::size_t alignment = 0; alignment < 64; ++alignment) {
      for (std::size_t length = 0; length <= 1024; ++length) {
        const std::uint32_t start = length % 2 ? CrcCalculator::kStartValue : random();
        const unsigned char* data = bytes.data() + alignment;
        ASSERT_EQ(calculator.Update(start, data, length),
                  ByteTableUpdate(calculator, start, data, length))
            << std::hex << "polynomial " << polynomial << std::dec << " alignment " << alignment
            << " length " << length;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllPaths, CrcPathTest, ::testing::ValuesIn(AllCrcPaths()),
                         CrcPathTestName);

}  // namespace
}  // namespace morvane

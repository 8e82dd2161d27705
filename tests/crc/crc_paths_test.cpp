// Every path of the engine, forced in turn, against the byte table of the same
// calculator, for several polynomials and the lengths and alignments that the
// paths treat differently (every short length at every alignment: slow/).
#include <gtest/gtest.h>
#include <morvane/crc/crc_calculator.h>
#include <morvane/crc/crc_path_hooks.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "crc/crc_path_fixture.h"

namespace morvane {
namespace {

// The byte-table reference neither picks a start value nor complements its result, so the test
// gives it kStartValue and inverts the outcome to match MemoryCrc.
TEST_P(CrcPathTest, RandomLongLengths) {
  const std::vector<unsigned char> bytes = RandomBuffer(3 << 20, 3);
  std::mt19937_64 random(4);
  for (std::uint32_t polynomial : Polynomials()) {
    CrcCalculator calculator(polynomial);
    for (int round = 0; round < 6; ++round) {
      const std::size_t alignment = random() % 64;
      // The 64 bytes held back keep the data inside the buffer: alignment is at most 63 and length
      // at most size - 65.
      const std::size_t length = random() % (bytes.size() - 64);
      const unsigned char* data = bytes.data() + alignment;
      ASSERT_EQ(calculator.MemoryCrc(data, length),
                ~ByteTableUpdate(calculator, CrcCalculator::kStartValue, data, length))
          << std::hex << polynomial << std::dec << " " << length;
    }
  }
}

// Lengths around the places where a path changes its method: the crc32
// instruction's six chains (from 1 KiB) and their 12 KiB blocks, the folding's
// prefetching (from 64 KiB, while 4 KiB and two strides remain), each with
// the last bytes in every position of a block.
TEST_P(CrcPathTest, LengthsWhereAPathChangesItsMethod) {
  const std::vector<unsigned char> bytes = RandomBuffer((1 << 17) + 64, 9);
  // Must not exceed 1024, the smallest place below, or place - kAround would wrap. Eighty on each
  // side covers more than one 64-byte block before and after the change.
  constexpr std::size_t kAround = 80;
  for (std::uint32_t polynomial : {0xEDB88320u, 0x82F63B78u, 0xD5828281u}) {
    CrcCalculator calculator(polynomial);
    for (std::size_t alignment : {0, 1, 17, 32}) {
      const unsigned char* data = bytes.data() + alignment;
      for (std::size_t place : {1024, 6 * 2048, 2 * 6 * 2048, 65536, 65536 + 4096 + 512}) {
        // The reference runs on byte by byte from the first length.
        std::uint32_t expected =
            ByteTableUpdate(calculator, CrcCalculator::kStartValue, data, place - kAround);
        // At the top of each turn, expected covers exactly the first length bytes. For place 1024
        // the lengths run from 944 to 1103.
        for (std::size_t length = place - kAround; length < place + kAround; ++length) {
          ASSERT_EQ(calculator.Update(CrcCalculator::kStartValue, data, length), expected)
              << std::hex << "polynomial " << polynomial << std::dec << " alignment " << alignment
              << " length " << length;
          // Adds the byte at index length, so it has to follow the comparison; done first,
          // expected would be one byte ahead.
          expected = ByteTableUpdate(calculator, expected, data + length, 1);
        }
      }
    }
  }
}

// Update's result is the register without the final complement, so it goes straight back in as the
// next start value, and the split must not change the outcome.
TEST_P(CrcPathTest, DataSplitAcrossManyCalls) {
  const std::vector<unsigned char> bytes = RandomBuffer(400'000, 5);
  std::mt19937_64 random(6);
  for (std::uint32_t polynomial : Polynomials()) {
    CrcCalculator calculator(polynomial);
    const std::uint32_t whole =
        ByteTableUpdate(calculator, CrcCalculator::kStartValue, bytes.data(), bytes.size());
    // Pieces of every size class: tiny, around the vector widths, and whole
    // 10240-byte blocks as FileCrc gives them.
    std::uint32_t running = CrcCalculator::kStartValue;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
      std::size_t piece = 0;
      switch (random() % 4) {
        case 0:
          // Zero can come up here: an empty piece must leave running as it is, and the loop simply
          // draws again.
          piece = random() % 17;
          break;
        case 1:
          piece = random() % 600;
          break;
        case 2:
          piece = CrcCalculator::kBufferSize;
          break;
        default:
          piece = random() % 30000;
          break;
      }
      // Cuts the last piece to what is left, so offset ends exactly at the size: at 395,000 a
      // 10240-byte piece shrinks to 5000.
      piece = std::min(piece, bytes.size() - offset);
      running = calculator.Update(running, bytes.data() + offset, piece);
      offset += piece;
    }
    EXPECT_EQ(running, whole) << std::hex << polynomial;
  }
}

TEST_P(CrcPathTest, FileReadInBlocks) {
  testing::TempDir dir;
  // Twelve full 10240-byte blocks make 122,880 bytes, so the last block is a partial one of 577.
  const std::vector<unsigned char> bytes = RandomBuffer(123'457, 7);
  const std::string path = dir.Write("data", std::string(bytes.begin(), bytes.end()));
  for (std::uint32_t polynomial : Polynomials()) {
    CrcCalculator calculator(polynomial);
    EXPECT_EQ(calculator.FileCrc(ShortText(path)),
              ~ByteTableUpdate(calculator, CrcCalculator::kStartValue, bytes.data(), bytes.size()))
        << std::hex << polynomial;
  }
}

// Paths that this CPU lacks are listed too; SetUp skips them, so they are reported as skipped
// instead of being absent.
INSTANTIATE_TEST_SUITE_P(AllPaths, CrcPathTest, ::testing::ValuesIn(AllCrcPaths()),
                         CrcPathTestName);

TEST(CrcPathChoice, BestIsChosenAndForcingIsChecked) {
  EXPECT_TRUE(CrcPathAvailable(BestCrcPath()));
  EXPECT_EQ(ActiveCrcPath(), BestCrcPath());
  EXPECT_TRUE(CrcPathAvailable(CrcPath::kByteTable));
  EXPECT_TRUE(CrcPathAvailable(CrcPath::kSlicing));
  for (CrcPath path : AllCrcPaths()) {
    EXPECT_EQ(ForceCrcPath(path), CrcPathAvailable(path)) << CrcPathName(path);
    // A refused request must not switch to that path all the same.
    if (!CrcPathAvailable(path)) {
      EXPECT_NE(ActiveCrcPath(), path);
    }
  }
  // The loop leaves a forced path active, which later tests in this process would inherit.
  ResetCrcPath();
  EXPECT_EQ(ActiveCrcPath(), BestCrcPath());
}

TEST(CrcPathChoice, EveryPathIsListedOnceUnderItsOwnName) {
  const std::set<std::string> expected = {"byte-table",  "slicing",    "clmul",
                                          "clmul-avx",   "clmul-avx2", "clmul-avx512",
                                          "crc32-sse42", "pmull",      "crc32-arm"};
  std::set<std::string> listed;
  for (CrcPath path : AllCrcPaths()) listed.emplace(CrcPathName(path));
  EXPECT_EQ(listed, expected);
  // The set hides repeats, so the size of the list is compared as well: a path listed twice would
  // pass the check above.
  EXPECT_EQ(AllCrcPaths().size(), expected.size());
  EXPECT_EQ(CrcPathName(static_cast<CrcPath>(200)), "unknown");
  EXPECT_FALSE(CrcPathAvailable(static_cast<CrcPath>(200)));
}

TEST(CrcPathChoice, EachPolynomialGetsTheBestPathOrItsOwnInstruction) {
  for (std::uint32_t polynomial : Polynomials()) {
    const CrcPath path = CrcCalculator(polynomial).Path();
    EXPECT_TRUE(CrcPathAvailable(path)) << CrcPathName(path);
    EXPECT_TRUE(CrcPathServes(path, polynomial)) << CrcPathName(path);
    // These two may be served by a dedicated crc32 instruction, so their path can differ from the
    // best general one.
    if (polynomial != 0x82F63B78 && polynomial != 0xEDB88320) {
      EXPECT_EQ(path, BestCrcPath()) << std::hex << polynomial;
    }
  }
  // Whether a path serves a polynomial depends on the instruction, not on this CPU, so these are
  // expected on every machine.
  EXPECT_FALSE(CrcPathServes(CrcPath::kCrc32Sse42, 0xEDB88320));
  EXPECT_TRUE(CrcPathServes(CrcPath::kCrc32Sse42, 0x82F63B78));
  EXPECT_TRUE(CrcPathServes(CrcPath::kCrc32Arm, 0xEDB88320));
  EXPECT_TRUE(CrcPathServes(CrcPath::kCrc32Arm, 0x82F63B78));
  EXPECT_FALSE(CrcPathServes(CrcPath::kCrc32Arm, 0xEB31D82E));
}

}  // namespace
}  // namespace morvane

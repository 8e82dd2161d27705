/*
 * Checks hexadecimal text in upper case: with a fixed number of digits, as two 16-bit halves
 * joined by a colon, and without leading zeros. A fixed count keeps the lowest digits and drops
 * higher ones without any sign of the loss.
 */
#include <gtest/gtest.h>
#include <morvane/strutil/hex_text.h>

#include <cstdint>
#include <string>

namespace morvane {
namespace {

TEST(HexTextTest, ShowsTheLowestNibblesInTheGivenCount) {
  struct Case {
    std::uint32_t value;
    std::uint8_t digits;
    const char* expected;
  };
  const Case cases[] = {
      {0x1234ABCD, 8, "1234ABCD"},
      {0x1234ABCD, 4, "ABCD"},
      {0x1234ABCD, 0, ""},
      {0xFF, 10, "00000000FF"},
      {0xFFFFFFFF, 8, "FFFFFFFF"},
      {0xFFFFFFFF, 4, "FFFF"},
      {0, 1, "0"},
      {0xABCDEF, 6, "ABCDEF"},
  };
  for (const Case& c : cases) {
    // The count is widened to int for the message, because a std::uint8_t would be printed as a
    // character.
    EXPECT_EQ(HexText(c.value, c.digits), c.expected)
        << std::hex << c.value << " " << int{c.digits};
  }
  EXPECT_EQ(HexText(static_cast<std::uint32_t>(-1), 8), "FFFFFFFF");
}

TEST(HexTextTest, LargeCountsGiveLeadingZerosUpTo255) {
  ShortText text = HexText(0xAB, 255);
  ASSERT_EQ(text.size(), 255u);
  EXPECT_EQ(text.view().substr(253), "AB");
  // The first character that is not a zero stands at 253, so exactly 253 zeros lead the two
  // digits.
  EXPECT_EQ(text.view().find_first_not_of('0'), 253u);
}

TEST(HexTextTest, SegOfsAndAddressText) {
  // The upper 16 bits come first, and each half keeps its leading zeros, as 000A:0001 shows below.
  EXPECT_EQ(SegOfsText(0x12345678), "1234:5678");
  EXPECT_EQ(SegOfsText(0), "0000:0000");
  EXPECT_EQ(SegOfsText(0xFFFFFFFF), "FFFF:FFFF");
  EXPECT_EQ(SegOfsText(0x000A0001), "000A:0001");
  EXPECT_EQ(AddressText(reinterpret_cast<const void*>(std::uintptr_t{0x12345678})), "1234:5678");
  EXPECT_EQ(AddressText(nullptr), "0000:0000");
  if constexpr (sizeof(void*) > 4) {  // the lowest 32 bits of a wide pointer
    EXPECT_EQ(AddressText(reinterpret_cast<const void*>(std::uintptr_t{0xAB12345678})),
              "1234:5678");
  }
}

TEST(HexTextTest, NoZerosKeepsTrailingZerosAndOneDigitForZero) {
  EXPECT_EQ(HexTextNoZeros(0x10), "10");
  EXPECT_EQ(HexTextNoZeros(0x00ABC000), "ABC000");
  EXPECT_EQ(HexTextNoZeros(0x80000000), "80000000");
  EXPECT_EQ(HexTextNoZeros(1), "1");
  EXPECT_EQ(HexTextNoZeros(0), "0");
}

}  // namespace
}  // namespace morvane

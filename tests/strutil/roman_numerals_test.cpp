/*
 * Checks Roman numerals for the whole 16-bit range, where thousands beyond three are written as
 * further "M"s. Examples fix the subtractive forms such as IV and CM; then every value is read
 * back by a separate helper.
 */
#include <gtest/gtest.h>
#include <morvane/strutil/roman_numerals.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "common/roman_reading.h"

namespace morvane {
namespace {

TEST(RomanTextTest, Examples) {
  struct Case {
    std::uint16_t value;
    const char* expected;
  };
  const Case cases[] = {
      {0, ""},           {1, "I"},         {3, "III"},          {4, "IV"},
      {5, "V"},          {8, "VIII"},      {9, "IX"},           {14, "XIV"},
      {40, "XL"},        {90, "XC"},       {400, "CD"},         {900, "CM"},
      {1994, "MCMXCIV"}, {2026, "MMXXVI"}, {3999, "MMMCMXCIX"}, {4000, "MMMM"},
  };
  for (const Case& c : cases) EXPECT_EQ(RomanText(c.value), c.expected) << c.value;
  // 65 thousands, then 535 as D, XXX and V, which makes 70 letters.
  EXPECT_EQ(RomanText(65535), ShortText(65, 'M') + "DXXXV");
  EXPECT_EQ(RomanText(65535).size(), 70u);
}

TEST(RomanTextTest, LongestNumeralsAreWhole) {
  // 64 "M" and "DCCCLXXXVIII": the longest numeral of the range has 76 letters.
  EXPECT_EQ(RomanText(64888), ShortText(64, 'M') + "DCCCLXXXVIII");
  EXPECT_EQ(RomanText(64888).size(), 76u);
}

TEST(RomanTextTest, EveryValueReadsBack) {
  std::size_t longest = 0;
  // An int, because a 16-bit counter would wrap from 65535 to 0 and the loop would never end.
  for (int value = 0; value <= 65535; ++value) {
    ShortText numeral = RomanText(static_cast<std::uint16_t>(value));
    ASSERT_EQ(testing::RomanNumeralValue(numeral.view()), value) << numeral.str();
    longest = std::max(longest, numeral.size());
  }
  // Confirms over the full range that no numeral is longer than that of 64888.
  EXPECT_EQ(longest, 76u);
}

}  // namespace
}  // namespace morvane

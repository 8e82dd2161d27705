/*
 * Checks the conversion of numbers to text in a chosen base and back. Writing cuts surplus
 * fraction digits instead of rounding and gives an empty text for a base or value it refuses.
 * Reading returns a value with an error position: 0 when the whole text was accepted, otherwise
 * the place of the refused character counted from 1, with the value read up to there. Tables fix
 * the edge cases, and a random round trip ties the two directions together.
 */
#include <gtest/gtest.h>
#include <morvane/strutil/base_numbers.h>
#include <morvane/strutil/letter_case.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace morvane {
namespace {

TEST(BaseTextTest, Examples) {
  struct Case {
    double value;
    int base;
    int fraction_digits;
    const char* expected;
  };
  // Digits past the requested count are dropped: 1.999 with two gives "1.99" and 0.5 with none
  // gives "0". Large values show the exact double, which is why 1e30 does not end in zeros.
  const Case cases[] = {
      {255, 16, 0, "FF"},
      {255.5, 16, 2, "FF.80"},
      {0.75, 2, 3, "0.110"},
      {-10, 2, 0, "-1010"},
      {0, 7, 0, "0"},
      {0.5, 10, 0, "0"},
      {1.999, 10, 2, "1.99"},
      {35, 36, 0, "Z"},
      {2147483647, 16, 0, "7FFFFFFF"},
      {4294967296.0, 16, 0, "100000000"},
      {18446744073709551616.0, 16, 0, "10000000000000000"},
      {1e30, 10, 0, "1000000000000000019884624838656"},
      {-0.25, 2, 4, "-0.0100"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BaseText(c.value, static_cast<std::uint8_t>(c.base),
                       static_cast<std::uint8_t>(c.fraction_digits)),
              c.expected)
        << c.value << " base " << c.base;
  }
}

TEST(BaseTextTest, RefusesBadBasesAndNonFiniteValues) {
  for (int base : {0, 1, 37, 255}) {
    EXPECT_EQ(BaseText(10, static_cast<std::uint8_t>(base), 2), "") << base;
  }
  EXPECT_EQ(BaseText(std::numeric_limits<double>::infinity(), 10, 0), "");
  EXPECT_EQ(BaseText(std::numeric_limits<double>::quiet_NaN(), 10, 0), "");
  // Long results are cut at 255 characters, the leading digits kept: the
  // largest double is 53 ones followed by 971 zeros.
  ShortText binary = BaseText(std::numeric_limits<double>::max(), 2, 0);
  EXPECT_EQ(binary, ShortText(53, '1') + ShortText(202, '0'));
  // "0." and 255 fraction digits would make 257 characters, so the last two are cut.
  EXPECT_EQ(BaseText(0.1, 2, 255).size(), 255u);
}

TEST(BaseTextTest, Base36) {
  EXPECT_EQ(Base36Text(35), "Z");
  EXPECT_EQ(Base36Text(36), "10");
  EXPECT_EQ(Base36Text(1295), "ZZ");
  EXPECT_EQ(Base36Text(-1), "-1");
  EXPECT_EQ(Base36Text(0), "0");
  EXPECT_EQ(Base36Text(2147483647), "ZIK0ZJ");
  // The magnitude is one more than that of the largest value, hence K after J. It is written as a
  // subtraction because 2147483648 does not fit an int.
  EXPECT_EQ(Base36Text(-2147483647 - 1), "-ZIK0ZK");
}

TEST(ParseBaseTextTest, Examples) {
  struct Case {
    const char* text;
    int base;
    double value;
    int error_position;
  };
  // A minus counts even after or between digits, so "12-" and "1-2" both give -12, but a second
  // sign in front is refused. A digit must be smaller than the base: "102" in base 2 stops at
  // position 3 with "10" read, which is 2.
  const Case cases[] = {
      {"FF.8", 16, 255.5, 0},
      {"ff.8", 16, 255.5, 0},
      {"1G", 16, 1, 2},
      {"1.2.3", 10, 1.2, 4},
      {"--1", 10, 0, 2},
      {"", 10, 0, 0},
      {" 12", 10, 0, 1},
      {"12-", 10, -12, 0},
      {"-12", 10, -12, 0},
      {"+12", 10, 12, 0},
      {"-+1", 10, 0, 2},  // "+" after "-" is
                          // refused; the sign still
                          // applies
      {"1-2", 10, -12, 0},
      {"101", 2, 5, 0},
      {"102", 2, 2, 3},
      {"0.101", 2, 0.625, 0},
      {"[", 37, 36, 0},  // the six characters after "Z" are digits 36 to 41
      {"`", 42, 41, 0},
      {"`", 41, 0, 1},
      {"{", 255, 0, 1},
      {"z\x81", 36, 35, 2},
      {"1", 0, 0, 1},
      {"0", 1, 0, 0},
  };
  // Compared with a small tolerance, since fractions such as 1.2 are not exact in binary.
  for (const Case& c : cases) {
    ParsedNumber parsed = ParseBaseText(c.text, static_cast<std::uint8_t>(c.base));
    EXPECT_DOUBLE_EQ(parsed.value, c.value) << c.text;
    EXPECT_EQ(parsed.error_position, c.error_position) << c.text;
  }
}

TEST(ParseBaseTextTest, ErrorPositionReachesTheLastCharacter) {
  ShortText text = ShortText(254, '1') + "x";
  EXPECT_EQ(ParseBaseText(text, 10).error_position, 255);
  // The digit 41 repeated 255 times in base 255 overflows to infinity, which is not treated as an
  // error.
  ParsedNumber huge = ParseBaseText(ShortText(255, '`'), 255);  // grows past every double
  EXPECT_EQ(huge.error_position, 0);
  EXPECT_TRUE(std::isinf(huge.value));
}

TEST(ParseBaseTextTest, ReadsBackWhatBaseTextWrites) {
  std::mt19937 random(20260315);
  std::uniform_int_distribution<std::int64_t> whole(-2147483647, 2147483647);
  for (int base = 2; base <= 36; ++base) {
    for (int i = 0; i < 200; ++i) {
      // The shift spreads the sizes: by 0 the full range remains, by 30 only -2 to 1. All these
      // whole numbers are exact in a double, so the comparison below can demand equality.
      double value = static_cast<double>(whole(random) >> (i % 31));
      ShortText text = BaseText(value, static_cast<std::uint8_t>(base), 0);
      ParsedNumber parsed = ParseBaseText(text, static_cast<std::uint8_t>(base));
      ASSERT_EQ(parsed.error_position, 0) << text.str();
      ASSERT_EQ(parsed.value, value) << text.str() << " base " << base;
      ASSERT_EQ(ParseBaseText(LowerText(text), static_cast<std::uint8_t>(base)).value, value);
    }
  }
}

TEST(ParseBase36Test, CutsTheFractionAndRefusesValuesOutsideThe32BitRange) {
  struct Case {
    const char* text;
    std::int32_t value;
    int error_position;
  };
  // "ZIK0ZK" is 2147483648, so its last digit is refused and "ZIK0Z", 59652323, remains. "ZZZZZ"
  // is 60466175 and a sixth Z would pass the limit; that position is reported even when a bad
  // character follows later. Fractions are cut towards zero: "-z.z" gives -35.
  const Case cases[] = {
      {"ZZ", 1295, 0},
      {"z.i", 35, 0},
      {"-10", -36, 0},
      {"-z.z", -35, 0},
      {"ZIK0ZJ", 2147483647, 0},
      {"-ZIK0ZK", -2147483647 - 1, 0},
      {"ZIK0ZK-", -2147483647 - 1, 0},  // only the whole text counts when it fits
      {"ZIK0ZK", 59652323, 6},          // one above the largest value: its last digit refused
      {"ZZZZZZZZZZ", 60466175, 6},
      {"ZZZZZZZZZZ!", 60466175, 6},
      {"1!", 1, 2},
  };
  for (const Case& c : cases) {
    ParsedBase36 parsed = ParseBase36(c.text);
    EXPECT_EQ(parsed.value, c.value) << c.text;
    EXPECT_EQ(parsed.error_position, c.error_position) << c.text;
  }
  ParsedBase36 long_text = ParseBase36(ShortText(255, 'Z'));  // the value reaches infinity
  EXPECT_EQ(long_text.error_position, 6);
}

}  // namespace
}  // namespace morvane

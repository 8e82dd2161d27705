#include <gtest/gtest.h>
#include <morvane/strutil/strutil.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace morvane {
namespace {

TEST(GermanNumberTextTest, Words) {
  struct Case {
    int value;
    char ending;
    const char* expected;
  };
  const Case cases[] = {
      {0, 'e', "keine"},
      {0, ' ', "kein "},
      {1, 's', "eins"},
      {1, 'e', "eine"},
      {2, 'e', "zwei"},
      {5, 'e', "f\x81nf"},
      {9, 'x', "neun"},
      {10, 'e', "zehn"},
      {11, 'e', "elf"},
      {12, 'e', "zw\x94lf"},
      {13, 'e', "dreizehn"},
      {16, 'e', "sechszehn"},
      {17, 'e', "siebenzehn"},
      {19, 'e', "neunzehn"},
      {20, 'e', "zwanzig"},
      {21, 's', "einundzwanzig"},
      {30, 'e', "drei\xE1ig"},
      {31, 'e', "einunddrei\xE1ig"},
      {55, 'e', "f\x81nfundf\x81nfzig"},
      {60, 'e', "sechszig"},
      {66, 'e', "sechsundsechszig"},
      {77, 'e', "siebenundsiebzig"},
      {90, 'e', "neuzig"},
      {99, 'e', "neunundneuzig"},
      {100, 'e', "100"},
      {999, 'e', "999"},
      {1000, 'e', "1.000"},
      {123456, 'e', "123.456"},
      {2147483647, 'e', "2.147.483.647"},
      {-1, 'e', "-1"},
      {-2147483647 - 1, 'e', "-2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(GermanNumberText(c.value, c.ending), c.expected) << c.value;
  EXPECT_EQ(GermanNumberText(0, '\0'), ShortText(std::string_view("kein\0", 5)));
}

TEST(GroupDigitsTest, Long) {
  struct Case {
    std::int32_t value;
    const char* expected;
  };
  const Case cases[] = {
      {0, "  0"},
      {5, "  5"},
      {42, " 42"},
      {999, "999"},
      {1000, "1.000"},
      {1000000, "1.000.000"},
      {1001001, "1.001.001"},
      {1234567, "1.234.567"},
      {2147483647, "2.147.483.647"},
      {-5, " -5"},
      {-1234567, "-1234567"},
      {-2147483647 - 1, "-2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(GroupDigitsLong(c.value), c.expected) << c.value;
}

TEST(GroupDigitsTest, Small) {
  struct Case {
    std::int16_t value;
    const char* expected;
  };
  const Case cases[] = {{0, "0"},        {5, "5"},          {-5, "-5"},        {999, "999"},
                        {1000, "1.000"}, {32767, "32.767"}, {10001, "10.001"}, {-32768, "-32768"}};
  for (const Case& c : cases) EXPECT_EQ(GroupDigitsSmall(c.value), c.expected) << c.value;
}

TEST(GroupDigitsTest, Real) {
  struct Case {
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {0.4, "  0"},
      {-0.4, "  0"},
      {5.7, "  6"},
      {2.5, "  3"},
      {-2.5, " -3"},
      {999.4, "999"},
      {999.6, "1000"},  // grouping looks at the unrounded value
      {1000.0, "1.000"},
      {1234.9, "1.234"},  // cut, not rounded
      {1234567.89, "1.234.567"},
      {1000000.0, "1.000.000"},
      {-1234567.8, "-1234568"},
      {9007199254740993.0, "9.007.199.254.740.992"},
      {1e21, "1.000.000.000.000.000.000.000"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(GroupDigitsReal(c.value), c.expected) << c.value;
}

TEST(GroupDigitsTest, HugeRealsKeepTheirLeftmostGroups) {
  ShortText text = GroupDigitsReal(std::numeric_limits<double>::max());  // 309 digits
  ASSERT_EQ(text.size(), 255u);
  EXPECT_EQ(text.view().substr(0, 8), "179.769.");
  EXPECT_EQ(GroupDigitsReal(-1e300).size(), 255u);
}

TEST(BaseTextTest, Examples) {
  struct Case {
    double value;
    int base;
    int fraction_digits;
    const char* expected;
  };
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
  EXPECT_EQ(BaseText(0.1, 2, 255).size(), 255u);
}

TEST(BaseTextTest, Base36) {
  EXPECT_EQ(Base36Text(35), "Z");
  EXPECT_EQ(Base36Text(36), "10");
  EXPECT_EQ(Base36Text(1295), "ZZ");
  EXPECT_EQ(Base36Text(-1), "-1");
  EXPECT_EQ(Base36Text(0), "0");
  EXPECT_EQ(Base36Text(2147483647), "ZIK0ZJ");
  EXPECT_EQ(Base36Text(-2147483647 - 1), "-ZIK0ZK");
}

TEST(ParseBaseTextTest, Examples) {
  struct Case {
    const char* text;
    int base;
    double value;
    int error_position;
  };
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
  for (const Case& c : cases) {
    ParsedNumber parsed = ParseBaseText(c.text, static_cast<std::uint8_t>(c.base));
    EXPECT_DOUBLE_EQ(parsed.value, c.value) << c.text;
    EXPECT_EQ(parsed.error_position, c.error_position) << c.text;
  }
}

TEST(ParseBaseTextTest, ErrorPositionReachesTheLastCharacter) {
  ShortText text = ShortText(254, '1') + "x";
  EXPECT_EQ(ParseBaseText(text, 10).error_position, 255);
  ParsedNumber huge = ParseBaseText(ShortText(255, '`'), 255);  // grows past every double
  EXPECT_EQ(huge.error_position, 0);
  EXPECT_TRUE(std::isinf(huge.value));
}

TEST(ParseBaseTextTest, ReadsBackWhatBaseTextWrites) {
  std::mt19937 random(20260315);
  std::uniform_int_distribution<std::int64_t> whole(-2147483647, 2147483647);
  for (int base = 2; base <= 36; ++base) {
    for (int i = 0; i < 200; ++i) {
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
  EXPECT_EQ(RomanText(65535), ShortText(65, 'M') + "DXXXV");
  EXPECT_EQ(RomanText(65535).size(), 70u);
}

TEST(RomanTextTest, LongestNumeralsAreWhole) {
  // 64 "M" and "DCCCLXXXVIII": the longest numeral of the range has 76 letters.
  EXPECT_EQ(RomanText(64888), ShortText(64, 'M') + "DCCCLXXXVIII");
  EXPECT_EQ(RomanText(64888).size(), 76u);
}

// Reads a numeral back: a letter smaller than the one after it is subtracted.
int ParseRoman(std::string_view numeral) {
  auto letter_value = [](char c) {
    switch (c) {
      case 'I':
        return 1;
      case 'V':
        return 5;
      case 'X':
        return 10;
      case 'L':
        return 50;
      case 'C':
        return 100;
      case 'D':
        return 500;
      case 'M':
        return 1000;
      default:
        return -1000000;
    }
  };
  int total = 0;
  for (std::size_t i = 0; i < numeral.size(); ++i) {
    int value = letter_value(numeral[i]);
    bool subtract = i + 1 < numeral.size() && value < letter_value(numeral[i + 1]);
    total += subtract ? -value : value;
  }
  return total;
}

TEST(RomanTextTest, EveryValueReadsBack) {
  std::size_t longest = 0;
  for (int value = 0; value <= 65535; ++value) {
    ShortText numeral = RomanText(static_cast<std::uint16_t>(value));
    ASSERT_EQ(ParseRoman(numeral.view()), value) << numeral.str();
    longest = std::max(longest, numeral.size());
  }
  EXPECT_EQ(longest, 76u);
}

}  // namespace
}  // namespace morvane

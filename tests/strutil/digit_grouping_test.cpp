/*
 * Checks the writing of whole numbers with a dot between groups of three digits, for 32-bit,
 * 16-bit and floating-point values. The 32-bit and floating-point forms pad short results to three
 * characters, the 16-bit form does not. Negative numbers are never grouped in these tables.
 */
#include <gtest/gtest.h>
#include <morvane/strutil/digit_grouping.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace morvane {
namespace {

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
  // Values below 1000 and negative ones are rounded, with halves going away from zero; values from
  // 1000 up are cut before grouping. So 999.6 becomes "1000" without a dot and 1234.9 becomes
  // "1.234". 9007199254740993 has no double of its own and is stored as the even number below it.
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
  // 309 digits make 103 groups with 102 dots, 411 characters in all, of which the first 255 stay.
  ASSERT_EQ(text.size(), 255u);
  EXPECT_EQ(text.view().substr(0, 8), "179.769.");
  // Without dots, but the sign and 301 digits are still too long.
  EXPECT_EQ(GroupDigitsReal(-1e300).size(), 255u);
}

}  // namespace
}  // namespace morvane

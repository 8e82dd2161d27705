/*
 * Checks the conversion of a clock reading to seconds since midnight, first on times set through
 * the fixture's At, then without the fixture, where the time isn't chosen and just the range from
 * 0 to below 86400 can be asserted.
 */
#include <gtest/gtest.h>
#include <morvane/support/platform/clock.h>
#include <morvane/support/seconds.h>

#include "common/fixed_clock.h"

namespace morvane {
namespace {

class SecondsOfDayTest : public ::testing::Test {
 protected:
  static double At(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                   std::uint16_t hundredths) {
    testing::FixedClock::Set({2026, 3, 15, 0, hour, minute, second, hundredths});
    return SecondsOfDay();
  }

 private:
  testing::FixedClock clock_;
};

TEST_F(SecondsOfDayTest, WholeSecondsAreExact) {
  EXPECT_EQ(At(0, 0, 0, 0), 0.0);
  EXPECT_EQ(At(12, 0, 0, 0), 43200.0);
  EXPECT_EQ(At(23, 59, 59, 0), 86399.0);
  EXPECT_EQ(At(1, 2, 3, 0), 3723.0);
}

TEST_F(SecondsOfDayTest, HundredthsCarryAnExtraHundredThousandth) {
  // 12 * 3600 = 43200, plus 50 / 100, plus the extra 0.00001, gives 43200.50001; with zero
  // hundredths neither part is added.
  EXPECT_DOUBLE_EQ(At(12, 0, 0, 50), 43200.50001);
  EXPECT_DOUBLE_EQ(At(23, 59, 59, 99), 86399.99001);
  EXPECT_DOUBLE_EQ(At(0, 0, 0, 1), 0.01001);
}

TEST_F(SecondsOfDayTest, FallsBackAfterMidnight) {
  double before = At(23, 59, 59, 99);
  double after = At(0, 0, 0, 5);
  EXPECT_LT(after, before);
  EXPECT_LT(after, 1.0);
}

TEST(SecondsOfDayHostTest, LiesWithinADay) {
  double seconds = SecondsOfDay();
  EXPECT_GE(seconds, 0.0);
  EXPECT_LT(seconds, 86400.0);
}

}  // namespace
}  // namespace morvane

/*
 * Checks the conversion of dates, times and durations to text and to packed or decimal numbers.
 * Functions that read the clock take no date argument, so their tests use the fixture: SetDate and
 * SetTime write into one shared reading, and the next call picks it up. Each setter touches only
 * its own half of that reading, so a test that depends on both must call both. The plain tests
 * pass their values directly and need no clock.
 */
#include <gtest/gtest.h>
#include <morvane/support/datetime.h>
#include <morvane/support/platform/clock.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/fixed_clock.h"

namespace morvane {
namespace {

// Fixes the local clock for one test and restores the host clock afterwards.
class DateTimeTest : public ::testing::Test {
 protected:
  // The weekday is stored as given and not worked out from the date, so a test of the weekday text
  // has to pass it; the default 0 shows as "So".
  static void SetDate(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                      std::uint16_t weekday = 0) {
    ClockReading& fixed_reading = testing::FixedClock::reading();
    fixed_reading.year = year;
    fixed_reading.month = month;
    fixed_reading.day = day;
    fixed_reading.weekday = weekday;
  }
  static void SetTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                      std::uint16_t hundredths = 0) {
    ClockReading& fixed_reading = testing::FixedClock::reading();
    fixed_reading.hour = hour;
    fixed_reading.minute = minute;
    fixed_reading.second = second;
    fixed_reading.hundredths = hundredths;
  }

 private:
  testing::FixedClock clock_;
};

// The day and month are filled with zeros to two digits, but the year is not widened: 987 stays
// three digits long.
TEST_F(DateTimeTest, DateTextHasTwoDigitDayAndMonthAndPlainYear) {
  SetDate(2004, 3, 5);
  EXPECT_EQ(DateText(), "05.03.2004");
  SetDate(2004, 12, 15);
  EXPECT_EQ(DateText(), "15.12.2004");
  SetDate(987, 1, 9);
  EXPECT_EQ(DateText(), "09.01.987");
}

TEST_F(DateTimeTest, TimeTextRoundsSecondsDownToEven) {
  struct Case {
    std::uint16_t hour, minute, second;
    const char* expected;
  };
  const Case cases[] = {
      {23, 59, 59, "23:59:58"}, {0, 0, 1, "00:00:00"}, {9, 5, 7, "09:05:06"},
      {12, 34, 56, "12:34:56"}, {0, 0, 0, "00:00:00"}, {10, 10, 11, "10:10:10"},
  };
  SetDate(2004, 3, 5);
  for (const Case& c : cases) {
    // With 99 hundredths even 23:59:59 must still give 58, which shows that the fraction never
    // pushes the seconds up.
    SetTime(c.hour, c.minute, c.second, 99);
    EXPECT_EQ(TimeText(), c.expected) << c.hour << ":" << c.minute << ":" << c.second;
  }
}

TEST_F(DateTimeTest, PackedNowPacksTheClockReading) {
  SetDate(2004, 3, 5, 5);
  SetTime(9, 5, 7, 50);
  // The year is kept as its distance from 1980, here 24, and the seconds are halved: 7 becomes 3
  // and comes back as 06. The weekday and the hundredths have no place in the number.
  const PackedDateTime expected =
      (24u << 25) | (3u << 21) | (5u << 16) | (9u << 11) | (5u << 5) | 3u;
  EXPECT_EQ(PackedNow(), expected);
  EXPECT_EQ(PackedDateText(PackedNow()), "05.03.2004");
  EXPECT_EQ(PackedTimeText(PackedNow()), "09:05:06");
}

TEST(PackedTextTest, ZeroAndExtremeFields) {
  EXPECT_EQ(PackedDateText(0), "00.00.1980");
  EXPECT_EQ(PackedTimeText(0), "00:00:00");
  // 29 in the low five bits is doubled to 58 seconds.
  EXPECT_EQ(PackedTimeText(29), "00:00:58");
  // Every bit set: year 2107, month 15, day 31, hour 31, minute 63, second 62.
  EXPECT_EQ(PackedDateText(0xFFFFFFFFu), "31.15.2107");
  EXPECT_EQ(PackedTimeText(0xFFFFFFFFu), "31:63:62");
}

TEST_F(DateTimeTest, GermanDateTextExamples) {
  SetDate(2004, 3, 5, 5);
  // Unlike DateText, a one-digit day is filled with a blank here, which makes two blanks after
  // "Fr".
  EXPECT_EQ(GermanDateText(), "Fr  5. M\x84rz 2004");
  SetDate(2004, 12, 15, 3);
  EXPECT_EQ(GermanDateText(), "Mi 15. Dez. 2004");
  SetDate(2004, 2, 1, 0);
  EXPECT_EQ(GermanDateText(), "So  1. Feb. 2004");
  SetDate(2004, 7, 31, 6);
  EXPECT_EQ(GermanDateText(), "Sa 31. Juli 2004");
}

TEST_F(DateTimeTest, GermanDateTextMonthAndWeekdayNames) {
  const char* const months[] = {"Jan.", "Feb.", "M\x84rz", "April", "Mai",  "Juni",
                                "Juli", "Aug.", "Sep.",    "Okt.",  "Nov.", "Dez."};
  const char* const weekdays[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  for (std::uint16_t month = 1; month <= 12; ++month) {
    // Not the real weekday of the date: the remainders of 1 to 12 simply run through all seven
    // values, with month 7 giving 0.
    const std::uint16_t weekday = month % 7;
    SetDate(2010, month, 10, weekday);
    EXPECT_EQ(GermanDateText(),
              std::string(weekdays[weekday]) + " 10. " + months[month - 1] + " 2010");
  }
  // Readings the clock never gives still make a defined text.
  SetDate(2010, 13, 10, 7);
  EXPECT_EQ(GermanDateText(), "?? 10. ?? 2010");
  SetDate(2010, 0, 10, 0);
  EXPECT_EQ(GermanDateText(), "So 10. ?? 2010");
}

TEST(DurationTextTest, MinutesSecondsAndCutHundredths) {
  struct Case {
    double seconds;
    const char* expected;
  };
  // Minutes are not carried into hours and may take more than two digits: 6000 seconds give 100
  // minutes. 123456789.25 is 2057613 minutes, or 123456780 seconds, with 9.25 left over.
  const Case cases[] = {
      {0, "00:00.00"},
      {59.75, "00:59.75"},
      {3599.75, "59:59.75"},
      {75.5, "01:15.50"},
      {0.25, "00:00.25"},
      {0.999, "00:00.99"},
      {6000, "100:00.00"},
      {3599.99, "59:59.98"},  // .99 is held slightly low and cut, not rounded
      {59999.5, "999:59.50"},
      {60000, "1000:00.00"},
      {123456789.25, "2057613:09.25"},
      {9223372036854774784.0, "153722867280912913:04.00"},  // the largest double below 2^63
  };
  for (const Case& c : cases) EXPECT_EQ(DurationText(c.seconds), c.expected) << c.seconds;
}

TEST(DurationTextTest, NegativeNumbersGetAMinusBeforeTheirMagnitude) {
  EXPECT_EQ(DurationText(-75.5), "-01:15.50");
  EXPECT_EQ(DurationText(-3599.99), "-59:59.98");
  EXPECT_EQ(DurationText(-60000), "-1000:00.00");
  // The sign comes from the number and not from the digits shown, so -0.001 keeps its minus while
  // negative zero, which is not below zero, has none.
  EXPECT_EQ(DurationText(-0.001), "-00:00.00");
  EXPECT_EQ(DurationText(-0.0), "00:00.00");
}

TEST(DurationTextTest, UnrepresentableDurationsGiveTheOutOfRangeText) {
  const double inf = std::numeric_limits<double>::infinity();
  // The limit applies to the magnitude: -2^63 would fit a signed 64-bit integer, yet it is turned
  // down just like +2^63.
  const double values[] = {
      std::nan(""),          -std::nan(""),          inf,   -inf,
      9223372036854775808.0, -9223372036854775808.0, 1e300, -std::numeric_limits<double>::max()};
  for (double value : values) {
    EXPECT_EQ(DurationText(value), kDurationOutOfRange) << value;
  }
  EXPECT_EQ(ShortText(kDurationOutOfRange), "--:--.--");
}

TEST(DateNumberTest, DateNumberAndBack) {
  DateTimeRecord record{2004, 12, 15, 23, 59, 58};
  // The number is year * 10000 + month * 100 + day, so the fields can be read off its decimal
  // digits.
  EXPECT_EQ(DateNumber(record), 20041215);
  // Fields above 99 are not cut but run into the next one; the sum, 661969035, still fits 32 bits.
  DateTimeRecord largest{65535, 65535, 65535, 0, 0, 0};
  EXPECT_EQ(DateNumber(largest), 655350000 + 6553500 + 65535);

  // The time fields start with marked values because NumberToDate must replace only the date and
  // leave them alone.
  DateTimeRecord target{1, 2, 3, 11, 22, 33};
  NumberToDate(20041215, target);
  EXPECT_EQ(target.year, 2004);
  EXPECT_EQ(target.month, 12);
  EXPECT_EQ(target.day, 15);
  EXPECT_EQ(target.hour, 11);
  EXPECT_EQ(target.minute, 22);
  EXPECT_EQ(target.second, 33);

  // Not a real date, taken apart all the same.
  NumberToDate(19991399, target);
  EXPECT_EQ(target.year, 1999);
  EXPECT_EQ(target.month, 13);
  EXPECT_EQ(target.day, 99);
}

TEST_F(DateTimeTest, DateNumberAheadCarriesAndBorrowsYears) {
  struct Case {
    std::int16_t months;
    std::int32_t expected;
  };
  // Months past 12 or below 1 are carried into the year. For 32767, which is 2730 years and 7
  // months, March 2004 becomes October 4734. For -32768, 2730 years and 8 months back, month -5
  // borrows a year and becomes July of year -727: -7270000 + 705 = -7269295.
  const Case cases[] = {
      {0, 20040305},   {1, 20040405},     {9, 20041205},      {10, 20050105},  {12, 20050305},
      {24, 20060305},  {-2, 20040105},    {-3, 20031205},     {-12, 20030305}, {-15, 20021205},
      {-14, 20030105}, {32767, 47341005}, {-32768, -7269295},  // 2731 years back: a year before 0,
                                                               // still a defined number
  };
  SetDate(2004, 3, 5);
  for (const Case& c : cases) EXPECT_EQ(DateNumberAhead(c.months), c.expected) << c.months;
}

TEST_F(DateTimeTest, DateNumberAheadKeepsTheDay) {
  SetDate(2004, 1, 31);
  // The day is copied without a look at the month's length, so 31 January plus one month gives 31
  // February.
  EXPECT_EQ(DateNumberAhead(1), 20040231);
  SetDate(2004, 12, 31);
  EXPECT_EQ(DateNumberAhead(0), DateNumber(DateTimeRecord{2004, 12, 31, 0, 0, 0}));
  EXPECT_EQ(DateNumberAhead(1), 20050131);
  EXPECT_EQ(DateNumberAhead(-12), 20031231);
}

}  // namespace
}  // namespace morvane

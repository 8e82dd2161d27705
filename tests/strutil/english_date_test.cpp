/*
 * Checks the English texts for a day number, the date and the time of day. The fixture replaces
 * the local clock, so each test first sets a reading and then asks for the text. Readings outside
 * the calendar must still give a text, with the unknown names left empty. One test without the
 * fixture uses the real clock.
 */
#include <gtest/gtest.h>
#include <morvane/strutil/english_date.h>
#include <morvane/support/platform/clock.h>

#include "common/fixed_clock.h"

namespace morvane {
namespace {

// Fixes the local clock at a reading for the lifetime of the fixture.
class FixedClockTest : public ::testing::Test {
 protected:
  // The weekday is not worked out from the date but taken as given, counting from 0 for Sunday to
  // 6 for Saturday.
  static void Set(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t weekday,
                  std::uint16_t hour = 0, std::uint16_t minute = 0) {
    // The last two fields stay high in every reading, so a time text that rounded up would show
    // the wrong minute.
    testing::FixedClock::Set({year, month, day, weekday, hour, minute, 59, 99});
  }

 private:
  testing::FixedClock clock_;
};

TEST(OrdinalTextTest, OnlyOneToThreeTakeSpecialEndings) {
  struct Case {
    std::uint16_t day;
    const char* expected;
  };
  // The special endings belong to the numbers 1, 2 and 3 alone, not to their last digits, so 21
  // gives "21th". 0 gets no ending.
  const Case cases[] = {{0, "0"},       {1, "1st"},     {2, "2nd"},        {3, "3rd"},
                        {4, "4th"},     {11, "11th"},   {12, "12th"},      {13, "13th"},
                        {21, "21th"},   {22, "22th"},   {23, "23th"},      {31, "31th"},
                        {100, "100th"}, {101, "101th"}, {65535, "65535th"}};
  for (const Case& c : cases) EXPECT_EQ(OrdinalText(c.day), c.expected) << c.day;
}

TEST_F(FixedClockTest, EnglishDateText) {
  Set(2026, 12, 15, 2);
  EXPECT_EQ(EnglishDateText(), "Tuesday, the 15th of December 2026");
  Set(2026, 3, 1, 0);
  EXPECT_EQ(EnglishDateText(), "Sunday, the 1st of March 2026");
  Set(2026, 6, 22, 1);
  EXPECT_EQ(EnglishDateText(), "Monday, the 22th of June 2026");
  Set(2025, 9, 3, 3);
  EXPECT_EQ(EnglishDateText(), "Wednesday, the 3rd of September 2025");
  Set(1999, 1, 2, 6);
  EXPECT_EQ(EnglishDateText(), "Saturday, the 2nd of January 1999");
  Set(12345, 5, 4, 4);  // the year has room for four characters
  EXPECT_EQ(EnglishDateText(), "Thursday, the 4th of May 1234");
}

TEST_F(FixedClockTest, EnglishDateTextSurvivesReadingsOutOfRange) {
  Set(2026, 13, 1, 7);
  // Month 13 and weekday 7 have no name, but the text around them stays, hence the leading comma
  // and the two spaces.
  EXPECT_EQ(EnglishDateText(), ", the 1st of  2026");
  Set(2026, 0, 0, 65535);
  EXPECT_EQ(EnglishDateText(), ", the 0 of  2026");
}

TEST_F(FixedClockTest, ClockTextHasTwoDigitFields) {
  struct Case {
    std::uint16_t hour, minute;
    const char* expected;
  };
  const Case cases[] = {{9, 7, "09:07"},   {12, 30, "12:30"}, {0, 0, "00:00"},
                        {23, 59, "23:59"}, {7, 5, "07:05"},   {10, 10, "10:10"}};
  for (const Case& c : cases) {
    Set(2026, 1, 1, 4, c.hour, c.minute);
    EXPECT_EQ(ClockText(), c.expected);
  }
}

TEST(HostClockTest, ReadsTheRealClock) {
  ShortText clock = ClockText();
  // The real time is unknown here, so only the form is tested: five characters with the colon
  // third, as At counts from 1.
  ASSERT_EQ(clock.size(), 5u);
  EXPECT_EQ(clock.At(3), ':');
  ShortText date = EnglishDateText();
  EXPECT_NE(date.view().find(", the "), std::string_view::npos);
  EXPECT_NE(date.view().find(" of "), std::string_view::npos);
}

}  // namespace
}  // namespace morvane

#include <gtest/gtest.h>
#include <morvane/support/platform/clock.h>
#include <morvane/support/platform/system.h>

#include <cstdlib>

namespace morvane {
namespace {

using Words = std::vector<std::string>;

TEST(SplitCommandLine, FollowsTheSplittingRule) {
  const struct {
    std::string line;
    Words words;
  } cases[] = {
      {"", {}},
      {"morvane", {}},
      {"morvane a b", {"a", "b"}},
      {"  morvane \t a\x01"
       "b  ",
       {"a", "b"}},  // codes 1..32 separate
      {"morvane \"c:\\my files\\x.bin\" 1234", {"c:\\my files\\x.bin", "1234"}},
      {"morvane 'a b' \"c d\"", {"a b", "c d"}},
      {"morvane \"it's\" 'say \"hi\"'", {"it's", "say \"hi\""}},  // the other quote is kept
      {"morvane a\"b c\"d", {"ab cd"}},                           // a stretch inside a word
      {"morvane \"\" x", {"x"}},                                  // a pair stands for nothing
      {"morvane a''b", {"ab"}},
      {"morvane \"a\"\"b\"", {"ab"}},
      {"morvane '\"\"'", {"\"\""}},               // inside the other kind: kept
      {"morvane \"open end", {"open end"}},       // an unclosed stretch
      {"\"C:\\Program Files\\m.exe\" x", {"x"}},  // the program as typed
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

TEST(EnvironmentValue, LooksUpWithoutRegardToCaseAndGivesCp437) {
  setenv("MORVANE_TEST_VALUE", "Grüße", 1);
  EXPECT_EQ(EnvironmentValue("MORVANE_TEST_VALUE"),
            "Gr\x81\xE1"
            "e");
  EXPECT_EQ(EnvironmentValue("morvane_test_value"),
            "Gr\x81\xE1"
            "e");
  setenv("morvane_test_value", "exact", 1);  // an exact match wins
  EXPECT_EQ(EnvironmentValue("morvane_test_value"), "exact");
  unsetenv("MORVANE_TEST_VALUE");
  unsetenv("morvane_test_value");
  EXPECT_EQ(EnvironmentValue("MORVANE_TEST_VALUE"), "");
  EXPECT_EQ(EnvironmentValue(""), "");
  EXPECT_EQ(EnvironmentValue("A=B"), "");
}

TEST(SystemVersion, NeverBelow400AndReplaceableThroughTheSeam) {
  EXPECT_GE(SystemVersionNumber(), 400);
  const SystemVersionSeam previous = SetSystemVersionSeam({[]() -> std::uint16_t { return 310; }});
  EXPECT_EQ(SystemVersionNumber(), 310);
  SetSystemVersionSeam(previous);
  EXPECT_GE(SystemVersionNumber(), 400);
}

TEST(ProgramFilePath, IsTheRunningFileInDriveForm) {
  const std::string path = ProgramFilePath();
  EXPECT_EQ(path.substr(0, 3), "C:\\");
  EXPECT_EQ(path.substr(path.size() - 15), "\\platform_tests");
  EXPECT_EQ(path.find('/'), std::string::npos);
}

TEST(LocalClock, TheSeamFixesTheReading) {
  const ClockReading host = LocalClock();
  EXPECT_GE(host.year, 2020);
  EXPECT_TRUE(host.month >= 1 && host.month <= 12);
  EXPECT_TRUE(host.day >= 1 && host.day <= 31);
  EXPECT_LE(host.weekday, 6);
  EXPECT_LE(host.hour, 23);
  EXPECT_LE(host.second, 59);
  EXPECT_LE(host.hundredths, 99);

  const ClockSeam previous = SetClockSeam({[] {
    ClockReading fixed;
    fixed.year = 2004, fixed.month = 3, fixed.day = 5, fixed.weekday = 5;
    fixed.hour = 9, fixed.minute = 5, fixed.second = 7, fixed.hundredths = 42;
    return fixed;
  }});
  const ClockReading fixed = LocalClock();
  EXPECT_EQ(fixed.year, 2004);
  EXPECT_EQ(fixed.weekday, 5);
  EXPECT_EQ(fixed.hundredths, 42);
  SetClockSeam(previous);
  EXPECT_GE(LocalClock().year, 2020);
}

}  // namespace
}  // namespace morvane

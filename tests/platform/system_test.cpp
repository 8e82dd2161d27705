/*
 * Checks the command line, environment, version number, program path and clock that the platform
 * layer reports to a program. Fixed host answers go in through the system-call table or FixedClock
 * and hold for one scope, so a test can look at the real host before or after them. Environment
 * text is expected in CP437 and the program path in drive form.
 */
#include <gtest/gtest.h>
#include <morvane/support/platform/clock.h>
#include <morvane/support/platform/system.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>

#include "common/fixed_clock.h"

namespace morvane {
namespace {

using Words = std::vector<std::string>;

// The first word is the program and is dropped. Quotes only group: they join with the text around
// them, as a"b c"d gives ab cd, and an empty pair makes no word of its own.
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
  // Two variables now differ only in case; taking the first match without regard to case could
  // give the other one.
  setenv("morvane_test_value", "exact", 1);  // an exact match wins
  EXPECT_EQ(EnvironmentValue("morvane_test_value"), "exact");
  // Both must go, since either one would answer for the other's name.
  unsetenv("MORVANE_TEST_VALUE");
  unsetenv("morvane_test_value");
  EXPECT_EQ(EnvironmentValue("MORVANE_TEST_VALUE"), "");
  EXPECT_EQ(EnvironmentValue(""), "");
  EXPECT_EQ(EnvironmentValue("A=B"), "");
}

// The table takes plain functions, which cannot capture, so the names to report pass through these
// variables.
const char* reported_system = "";
const char* reported_release = "";
int ReportedNames(struct utsname* names) {
  *names = utsname{};
  std::snprintf(names->sysname, sizeof names->sysname, "%s", reported_system);
  std::snprintf(names->release, sizeof names->release, "%s", reported_release);
  return 0;
}

// The number is major * 100 + minor, with the minor part held to 99: 5.123 gives 599. On Linux the
// result is raised to at least 400, so 3.10 gives 400 there and 310 elsewhere; 999.5 would be
// 99905 and is held to 65535, the 16-bit limit.
TEST(SystemVersion, KernelReleaseNeverBelow400OnLinux) {
  EXPECT_GE(SystemVersionNumber(), 400);
  struct Case {
    const char* system;
    const char* release;
    std::uint16_t number;
  } const cases[] = {
      {"Linux", "6.8.0-45-generic", 608},
      {"Linux", "4.19.2", 419},
      {"Linux", "5.123", 599},
      {"Linux", "3.10.0", 400},
      {"Linux", "", 400},
      {"Other", "3.10", 310},
      {"Other", "0", 0},
      {"Other", "999.5", 65535},
  };
  ScopedSystemCall<&SystemCalls::uname> names(ReportedNames);
  for (const Case& c : cases) {
    reported_system = c.system;
    reported_release = c.release;
    EXPECT_EQ(SystemVersionNumber(), c.number) << c.system << ' ' << c.release;
  }
  {
    ScopedSystemCall<&SystemCalls::uname> failing(+[](struct utsname*) { return -1; });
    EXPECT_EQ(SystemVersionNumber(), 400);
  }
}

TEST(ProgramFilePath, IsTheRunningFileInDriveForm) {
  const std::string path = ProgramFilePath();
  EXPECT_EQ(path.substr(0, 3), "C:\\");
  // The last 15 characters are the backslash and the 14 of the test program's name, so renaming
  // the program breaks this.
  EXPECT_EQ(path.substr(path.size() - 15), "\\platform_tests");
  EXPECT_EQ(path.find('/'), std::string::npos);
}

TEST(LocalClock, ReadsTheTablesClock) {
  const ClockReading host = LocalClock();
  EXPECT_GE(host.year, 2020);
  EXPECT_TRUE(host.month >= 1 && host.month <= 12);
  EXPECT_TRUE(host.day >= 1 && host.day <= 31);
  EXPECT_LE(host.weekday, 6);
  EXPECT_LE(host.hour, 23);
  EXPECT_LE(host.second, 59);
  EXPECT_LE(host.hundredths, 99);

  {
    testing::FixedClock clock({2004, 3, 5, 5, 9, 5, 7, 42});
    const ClockReading fixed = LocalClock();
    EXPECT_EQ(fixed.year, 2004);
    EXPECT_EQ(fixed.month, 3);
    EXPECT_EQ(fixed.day, 5);
    EXPECT_EQ(fixed.weekday, 5);
    EXPECT_EQ(fixed.hour, 9);
    EXPECT_EQ(fixed.minute, 5);
    EXPECT_EQ(fixed.second, 7);
    EXPECT_EQ(fixed.hundredths, 42);
    // Second 60 is given as 59 with the hundredths kept, so the value stays within 0 to 59.
    testing::FixedClock::Set({2016, 12, 31, 6, 23, 59, 60, 99});  // a leap second
    EXPECT_EQ(LocalClock().second, 59);
    EXPECT_EQ(LocalClock().hundredths, 99);
  }
  EXPECT_GE(LocalClock().year, 2020);
}

}  // namespace
}  // namespace morvane

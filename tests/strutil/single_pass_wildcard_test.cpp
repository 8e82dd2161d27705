#include <gtest/gtest.h>
#include <morvane/strutil/single_pass_wildcard.h>

namespace morvane {
namespace {

TEST(WildcardMatchTest, Cases) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"*.TXT", "readme.txt", true},
      {"A?C", "abc", true},
      {"A?C", "abd", false},
      {"*", "anything at all", true},
      {"*", "", true},
      {"**", "x", true},
      {"*?", "x", true},
      {"*.BAT", "setup.exe", false},
      {"gr\x81*", "GR\x9AN", true},
      {"*AB", "XAXAB", false},  // no backtracking: the "*" stops at the first "A"
      {"*AB", "XAB", true},
      {"ABC", "AB", false},  // full match: the pattern must be used up
      {"A", "ABC", false},   // and the text as well
      {"*.TXT", "A.TXT.BAK", false},
      {"A*", "A", true},
      {"A**", "A", true},
      {"A*?", "A", false},  // "?" needs a character
      {"?", "", false},
      {"", "", true},
      {"", "A", false},
      {"a*c", "ABBBC", true},
      {"*c*", "abcd", true},
      {"?*", "", false},
      {"h?llo w*", "Hallo Welt", true},
      {"\xE1", "\xE1", true},
      {"\xE1", "S", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
  }
}

}  // namespace
}  // namespace morvane

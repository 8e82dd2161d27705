/*
 * Checks upper and lower case for single characters and whole texts in code page 437. Only a to z
 * and the three umlauts change; other accented letters stay as they are. The first test compares
 * every byte with a rule written out here, the others check texts built from such characters.
 */
#include <gtest/gtest.h>
#include <morvane/strutil/letter_case.h>

#include <cstdint>
#include <string>

namespace morvane {
namespace {

TEST(CaseTest, OnlyLettersAndThreeUmlautsHavePartners) {
  // Counted in an int, since a char could never reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    char upper = c;
    char lower = c;
    if (b >= 'a' && b <= 'z') upper = static_cast<char>(b - 32);
    if (b >= 'A' && b <= 'Z') lower = static_cast<char>(b + 32);
    if (b == 0x81) upper = '\x9A';
    if (b == 0x84) upper = '\x8E';
    if (b == 0x94) upper = '\x99';
    if (b == 0x9A) lower = '\x81';
    if (b == 0x8E) lower = '\x84';
    if (b == 0x99) lower = '\x94';
    EXPECT_EQ(UpCaseChar(c), upper) << b;
    EXPECT_EQ(LowCaseChar(c), lower) << b;
  }
}

TEST(CaseTest, TextConversions) {
  struct Case {
    const char* input;
    const char* upper;
    const char* lower;
    const char* capital;
  };
  // CP437: ü 81, ä 84, ö 94, Ä 8E, Ö 99, Ü 9A, ß E1, é 82, É 90.
  const Case cases[] = {
      {"gr\x81n, s\x81\xE1 und \x94"
       "de",
       "GR\x9AN, S\x9A\xE1 UND \x99"
       "DE",
       "gr\x81n, s\x81\xE1 und \x94"
       "de",
       "Gr\x81n, s\x81\xE1 und \x94"
       "de"},
      {"caf\x82", "CAF\x82", "caf\x82", "Caf\x82"},
      {"CAF\x90", "CAF\x90", "caf\x90", "Caf\x90"},
      {"\x8ERGER", "\x8ERGER", "\x84rger", "\x8Erger"},
      {"\x84\x94\x81", "\x8E\x99\x9A", "\x84\x94\x81", "\x8E\x94\x81"},
      {"\x84PFEL", "\x8EPFEL", "\x84pfel", "\x8Epfel"},
      {"HALLO WELT", "HALLO WELT", "hallo welt", "Hallo welt"},
      {"123abc", "123ABC", "123abc", "123abc"},
      {"[{@`", "[{@`", "[{@`", "[{@`"},
      {"", "", "", ""},
  };
  // CapitalText raises the first character and lowers all the others, so "HALLO WELT" becomes
  // "Hallo welt" with a small second word. If the first character has no partner, as in "123abc",
  // no later letter is raised instead. The characters in "[{@`" stand directly beside the letter
  // ranges and catch a limit that is off by one.
  for (const Case& c : cases) {
    EXPECT_EQ(UpperText(c.input), c.upper) << c.input;
    EXPECT_EQ(LowerText(c.input), c.lower) << c.input;
    EXPECT_EQ(CapitalText(c.input), c.capital) << c.input;
  }
}

TEST(CaseTest, FullLengthTextKeepsAllCharacters) {
  ShortText text(255, 'a');
  ShortText upper = UpperText(text);
  EXPECT_EQ(upper, ShortText(255, 'A'));
  EXPECT_EQ(text, ShortText(255, 'a'));  // the argument is a copy
}

}  // namespace
}  // namespace morvane

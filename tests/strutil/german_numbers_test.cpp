/*
 * Checks German number words for 0 to 99, with umlauts as code page 437 bytes; from 100 on and
 * below zero the result is in digits, grouped as by the digit grouping functions. The ending is a
 * single character added after "kein" for 0 and "ein" for 1. Other values ignore it, even 21.
 */
#include <gtest/gtest.h>
#include <morvane/strutil/german_numbers.h>

#include <cstdint>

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
  // The ending is added even when it is a zero character. The explicit length 5 is needed because
  // a plain literal would end before it.
  EXPECT_EQ(GermanNumberText(0, '\0'), ShortText(std::string_view("kein\0", 5)));
}

}  // namespace
}  // namespace morvane

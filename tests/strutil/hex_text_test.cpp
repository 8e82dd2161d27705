#include <gtest/gtest.h>
#include <morvane/strutil/strutil.h>

#include <cstdint>
#include <string>

namespace morvane {
namespace {

TEST(HexTextTest, ShowsTheLowestNibblesInTheGivenCount) {
  struct Case {
    std::uint32_t value;
    std::uint8_t digits;
    const char* expected;
  };
  const Case cases[] = {
      {0x1234ABCD, 8, "1234ABCD"},
      {0x1234ABCD, 4, "ABCD"},
      {0x1234ABCD, 0, ""},
      {0xFF, 10, "00000000FF"},
      {0xFFFFFFFF, 8, "FFFFFFFF"},
      {0xFFFFFFFF, 4, "FFFF"},
      {0, 1, "0"},
      {0xABCDEF, 6, "ABCDEF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HexText(c.value, c.digits), c.expected)
        << std::hex << c.value << " " << int{c.digits};
  }
  EXPECT_EQ(HexText(static_cast<std::uint32_t>(-1), 8), "FFFFFFFF");
}

TEST(HexTextTest, LargeCountsGiveLeadingZerosUpTo255) {
  ShortText text = HexText(0xAB, 255);
  ASSERT_EQ(text.size(), 255u);
  EXPECT_EQ(text.view().substr(253), "AB");
  EXPECT_EQ(text.view().find_first_not_of('0'), 253u);
}

TEST(HexTextTest, SegOfsAndAddressText) {
  EXPECT_EQ(SegOfsText(0x12345678), "1234:5678");
  EXPECT_EQ(SegOfsText(0), "0000:0000");
  EXPECT_EQ(SegOfsText(0xFFFFFFFF), "FFFF:FFFF");
  EXPECT_EQ(SegOfsText(0x000A0001), "000A:0001");
  EXPECT_EQ(AddressText(reinterpret_cast<const void*>(std::uintptr_t{0x12345678})), "1234:5678");
  EXPECT_EQ(AddressText(nullptr), "0000:0000");
  if constexpr (sizeof(void*) > 4) {  // the lowest 32 bits of a wide pointer
    EXPECT_EQ(AddressText(reinterpret_cast<const void*>(std::uintptr_t{0xAB12345678})),
              "1234:5678");
  }
}

TEST(HexTextTest, NoZerosKeepsTrailingZerosAndOneDigitForZero) {
  EXPECT_EQ(HexTextNoZeros(0x10), "10");
  EXPECT_EQ(HexTextNoZeros(0x00ABC000), "ABC000");
  EXPECT_EQ(HexTextNoZeros(0x80000000), "80000000");
  EXPECT_EQ(HexTextNoZeros(1), "1");
  EXPECT_EQ(HexTextNoZeros(0), "0");
}

TEST(CaseTest, OnlyLettersAndThreeUmlautsHavePartners) {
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

/*
 * Checks the conversions between CP437 bytes and UTF-8: names in both directions, the replacement
 * of what CP437 cannot hold, and the separate display form that gives control bytes visible
 * glyphs.
 */
#include <gtest/gtest.h>
#include <morvane/support/platform/cp437.h>

namespace morvane {
namespace {

TEST(Cp437, EveryByteOfANameComesBackUnchanged) {
  // All 255 nonzero bytes go through in one string, so two bytes sharing a character would show up
  // as a difference.
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
  EXPECT_EQ(Utf8ToCp437(Cp437NameToUtf8(all)), all);
}

TEST(Cp437, UmlautsAndSymbolsConvertBothWays) {
  const struct {
    std::string cp437, utf8;
  } cases[] = {
      {"Gr\x81\xE1"
       "e",
       "Grüße"},
      {"\x8E\x99\x9A\x84\x94", "ÄÖÜäö"},
      {"\xFE", "■"},
      {"\xFF", "\u00A0"},
      {"\x9E", "₧"},
      {"abc", "abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437NameToUtf8(c.cp437), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
  }
}

TEST(Cp437, WhatCp437LacksBecomesAQuestionMark) {
  const struct {
    std::string utf8, cp437;
  } cases[] = {
      {"€", "?"},              // a character CP437 lacks
      {"日本.txt", "??.txt"},  // one "?" per character
      {"😀", "?"},              // outside the basic plane
      {"a\xFF"
       "b",
       "a?b"},                  // not UTF-8
      {"\xC3", "?"},            // cut short
      {"\xC0\xAF", "??"},       // overlong "/"
      {"\xED\xA0\x80", "???"},  // a surrogate
      {"\xE2\x82", "??"},       // cut short in a three-byte form
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

TEST(Cp437, DisplayShowsControlBytesAsGlyphs) {
  EXPECT_EQ(Cp437ToDisplayUtf8(std::string("\0\x01\x1B\x7F\x0D", 5)), " ☺←⌂♪");
  // The counter is an int because a std::uint8_t would wrap to 0 and never reach 256.
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t shown = Cp437DisplayCodePoint(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(shown >= 0x20 && shown != 0x7F) << byte;
  }
  EXPECT_EQ(Cp437FromCodePoint(U'ü'), 0x81);
  // A result of 0 means that CP437 has no such character.
  EXPECT_EQ(Cp437FromCodePoint(U'€'), 0);
  EXPECT_EQ(Cp437FromCodePoint(U'A'), 'A');
}

}  // namespace
}  // namespace morvane

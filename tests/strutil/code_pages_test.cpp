/*
 * Checks the byte-by-byte translation between code page 437 and the ANSI character set, and the
 * replacement of box characters by ASCII look-alikes. Several code page 437 bytes can share one
 * ANSI byte, so the way back has to choose and a round trip loses some characters. The last test
 * pins down exactly which bytes are lost.
 */
#include <gtest/gtest.h>
#include <morvane/strutil/code_pages.h>

#include <random>
#include <set>
#include <string>

#include "text_of_bytes.h"

namespace morvane {
namespace {

TEST(CodePageTest, Examples) {
  // The literals are split before "e" because a hex escape takes in every hex digit that follows
  // it.
  EXPECT_EQ(OemToAnsiText("Gr\x81\xE1"
                          "e"),
            "Gr\xFC\xDF"
            "e");
  EXPECT_EQ(AnsiToOemText("Gr\xFC\xDF"
                          "e"),
            "Gr\x81\xE1"
            "e");
  // The apostrophe is changed in this direction only; the next line shows it kept on the way back.
  EXPECT_EQ(OemToAnsiText("it's"), "it\"s");
  EXPECT_EQ(AnsiToOemText("it's"), "it's");
  EXPECT_EQ(OemToAnsiText("\xDA\xC4\xC4\xBF"), "+--+");  // ┌──┐
  EXPECT_EQ(OemToAnsiText("\xE0\xE4\xEC\xF3\xF2\x9E\xFF"), "aS8==P\xA0");
  EXPECT_EQ(BoxToAscii("\xCD\xCD \xFE \xC4\xC4"), "== * --");
  EXPECT_EQ(BoxToAscii("\xB3"), "\xB3");
  EXPECT_EQ(BoxToAscii(""), "");
  ShortText controls = Bytes({0, 1, 9, 10, 13, 27, 31, 32});
  EXPECT_EQ(OemToAnsiText(controls), controls);
  EXPECT_EQ(AnsiToOemText(controls), controls);
}

TEST(CodePageTest, BackwardsTheLowestCodePage437ByteWins) {
  EXPECT_EQ(AnsiToOemText("\xA6"), "\xB0");
  EXPECT_EQ(AnsiToOemText("\xAC"), "\xA9");
  EXPECT_EQ(AnsiToOemText("\xB7"), "\xF9");
  // The plain ASCII characters come back as themselves, not as the line or Greek characters that
  // also turn into them.
  EXPECT_EQ(AnsiToOemText("+-=_aS\""), "+-=_aS\"");
  EXPECT_EQ(AnsiToOemText("\x83\x98\xA0"), "\x9F\xF7\xFF");
  // Bytes that no entry gives stay themselves.
  std::set<int> unchanged = {0x27, 0x80, 0x81, 0x82, 0x99, 0x9F, 0xC0, 0xCA};
  for (int b = 0x84; b <= 0x97; ++b) unchanged.insert(b);
  for (int b : unchanged) {
    EXPECT_EQ(AnsiToOemText(Bytes({b})), Bytes({b})) << std::hex << b;
  }
  // The upper-case accented letters that code page 437 has come back.
  EXPECT_EQ(AnsiToOemText("\xC4\xC5\xC6\xC7\xC9\xD1\xD6\xDC"), "\x8E\x8F\x92\x80\x90\xA5\x99\x9A");
}

TEST(CodePageTest, ThereAndBackChangesExactlyTheLookAlikes) {
  std::set<int> expected = {0x27, 0x9E, 0xAA, 0xFE};
  for (int b = 0xB1; b <= 0xDE; ++b) expected.insert(b);
  for (int b = 0xE0; b <= 0xFC; ++b) {
    if (b != 0xE1 && b != 0xE6 && b != 0xF1 && b != 0xF6 && b != 0xF7 && b != 0xF8 && b != 0xF9) {
      expected.insert(b);
    }
  }
  // 4 single bytes, 46 from B1 to DE, and 29 from E0 to FC less the 7 exceptions make 72.
  ASSERT_EQ(expected.size(), 72u);

  ShortText all;  // bytes 1..255; the whole text at once
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  ShortText back = AnsiToOemText(OemToAnsiText(all));
  ASSERT_EQ(back.size(), all.size());
  std::set<int> changed;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Through unsigned char, because a plain char may be negative from 0x80 on and would not match
    // the values in expected.
    if (back[i] != all[i]) changed.insert(static_cast<unsigned char>(all[i]));
  }
  EXPECT_EQ(changed, expected);
  EXPECT_EQ(AnsiToOemText(OemToAnsiText("\xB3")), "\xB0");
  EXPECT_EQ(AnsiToOemText(OemToAnsiText("\xE0")), "a");
  EXPECT_EQ(AnsiToOemText(OemToAnsiText("\xFA")), "\xF9");
}

}  // namespace
}  // namespace morvane

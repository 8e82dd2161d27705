/*
 * Checks the functions that cut, trim, pad, clean and wrap short texts. StripToPlainAscii and
 * TakeWrappedLine change the text passed to them, so their tests look at the variable after the
 * call; the others are checked by what they return. Lengths and positions past the end of a text
 * are accepted and give what is left, or nothing.
 */
#include <gtest/gtest.h>
#include <morvane/strutil/trimming.h>

#include <string>
#include <vector>

namespace morvane {
namespace {

TEST(PartsTest, LeftRightMid) {
  EXPECT_EQ(LeftText("abcdef", 3), "abc");
  EXPECT_EQ(LeftText("abc", 5), "abc");
  EXPECT_EQ(LeftText("abc", 0), "");
  EXPECT_EQ(RightText("abcdef", 2), "ef");
  EXPECT_EQ(RightText("abc", 5), "abc");
  EXPECT_EQ(RightText("abc", 0), "");
  EXPECT_EQ(MidText("abcdef", 5, 10), "ef");
  EXPECT_EQ(MidText("abcdef", 2, 3), "bcd");
  EXPECT_EQ(MidText("abcdef", 0, 2), "ab");  // position 0 counts as 1
  EXPECT_EQ(MidText("abcdef", 1, 2), "ab");
  EXPECT_EQ(MidText("abcdef", 6, 1), "f");
  EXPECT_EQ(MidText("abcdef", 7, 1), "");
  EXPECT_EQ(MidText("abcdef", 255, 255), "");
  EXPECT_EQ(MidText("abcdef", 3, 0), "");
}

TEST(TrimTest, TabsAndHardBlanksDifferAtTheTwoEnds) {
  // A tab survives on the left but goes on the right; blanks and 0xFF go at both ends.
  EXPECT_EQ(TrimLeft("\tx"), "\tx");
  EXPECT_EQ(TrimRight("x\t"), "x");
  EXPECT_EQ(TrimLeft("  \xFF x "), "x ");
  EXPECT_EQ(TrimRight(" x \xFF\t "), " x");
  EXPECT_EQ(TrimLeft("    "), "");
  EXPECT_EQ(TrimRight("    "), "");
  EXPECT_EQ(TrimLeft(""), "");
  EXPECT_EQ(TrimRight(""), "");
}

TEST(PadTest, PaddingCutsLongTextsFromTheRight) {
  EXPECT_EQ(PadLeft("abc", 5), "  abc");
  EXPECT_EQ(PadLeft("abcdef", 4), "abcd");  // the left part stays when right-aligning
  EXPECT_EQ(PadRight("abc", 5), "abc  ");
  EXPECT_EQ(PadRight("abcdef", 4), "abcd");
  EXPECT_EQ(PadLeft("abc", 3), "abc");
  EXPECT_EQ(PadLeft("", 0), "");
  EXPECT_EQ(PadRight("x", 255).size(), 255u);
  // Justifying trims first and pads afterwards: "  ab " becomes "ab" and then gets two blanks to
  // reach 4.
  EXPECT_EQ(LeftJustify("  ab ", 4), "ab  ");
  EXPECT_EQ(RightJustify(" ab\t ", 4), "  ab");
  EXPECT_EQ(LeftJustify("\tab", 4), "\tab ");
}

TEST(PadTest, CenterPutsTheOddBlankToTheRight) {
  // Ten less three leaves seven blanks, three before the text and four after it.
  EXPECT_EQ(CenterText("abc", 10), "   abc    ");
  EXPECT_EQ(CenterText("  ab  ", 5), " ab  ");
  EXPECT_EQ(CenterText("abcdef", 3), "abc");
  EXPECT_EQ(CenterText("ab", 4), " ab ");
  EXPECT_EQ(CenterText("", 3), "   ");
  EXPECT_EQ(CenterText("abc", 0), "");
}

TEST(TextTest, TextBeforeLettersOnlyAndFieldCount) {
  EXPECT_EQ(TextBefore("name=value", '='), "name");
  EXPECT_EQ(TextBefore("name=value", '#'), "name=value");
  EXPECT_EQ(TextBefore("=x", '='), "");

  EXPECT_TRUE(IsLettersOnly("C:"));
  EXPECT_TRUE(IsLettersOnly("a.b"));
  EXPECT_TRUE(IsLettersOnly("AZaz"));
  EXPECT_FALSE(IsLettersOnly("abc1"));
  EXPECT_FALSE(IsLettersOnly("gr\x81n"));
  EXPECT_FALSE(IsLettersOnly(""));
  EXPECT_FALSE(IsLettersOnly("a b"));

  EXPECT_EQ(FieldCount("a;b;;c", ';'), 4);
  EXPECT_EQ(FieldCount("abc", ';'), 1);
  EXPECT_EQ(FieldCount("", ';'), 0);
  // 255 separators part 256 empty fields, one more than a byte can count.
  EXPECT_EQ(FieldCount(ShortText(255, ';'), ';'), 256);
}

TEST(CleanTest, CutsAtZeroTurnsTabsToBlanksTrimsAndLimits) {
  EXPECT_EQ(CleanText(std::string_view("a\tb\0cd", 6), 255), "a b");
  EXPECT_EQ(CleanText(" \t x\xFFy \xFF", 255), "x y");
  // The blanks go before the limit is applied; cutting to 3 first would leave only "a" of the
  // word.
  EXPECT_EQ(CleanText("  abcdef  ", 3), "abc");
  EXPECT_EQ(CleanText(std::string_view("\0abc", 4), 255), "");
  EXPECT_EQ(CleanText(" \t ", 10), "");
  EXPECT_EQ(CleanText("abc", 0), "");
}

TEST(TextTest, RepeatRemoveBlanksStrip) {
  EXPECT_EQ(RepeatChar('-', 0), "");
  EXPECT_EQ(RepeatChar('-', 3), "---");
  EXPECT_EQ(RepeatChar('-', 255), ShortText(255, '-'));

  EXPECT_EQ(RemoveBlanks(" 1 234 "), "1234");
  EXPECT_EQ(RemoveBlanks("a\tb"), "a\tb");
  EXPECT_EQ(RemoveBlanks("   "), "");

  // The count of 15 takes in the literal's own closing zero after the written one. 0x7F stays,
  // while the lower control codes, the colon and the two bytes above 0x7F go.
  ShortText text(std::string_view("a:b\tc\x81\xE1 d\r\n\x7F~\0", 15));
  StripToPlainAscii(text);
  EXPECT_EQ(text, "abc d\x7F~");
  ShortText empty;
  StripToPlainAscii(empty);
  EXPECT_EQ(empty, "");
}

TEST(WrapTest, TakesLinesBreakingAfterBlanks) {
  struct Case {
    const char* text;
    int width;
    const char* line;
    const char* rest;
  };
  // The break falls after the last blank within the width. For "hello world foo" and 11 that is
  // the blank at 6, so "world" moves on although it would fit; "hello world" alone is no longer
  // than 11 and is taken whole.
  const Case cases[] = {
      {"hello world foo", 11, "hello ", "world foo"},
      {"hello world", 5, "hello", " world"},
      {"hello world", 6, "hello ", "world"},
      {"hello world", 11, "hello world", ""},
      {"hello world", 200, "hello world", ""},
      {"abcdefgh", 3, "abc", "defgh"},
      {"ab cdefgh", 2, "ab", " cdefgh"},  // the blank at width + 1 is not looked at
      {"a b c d", 4, "a b ", "c d"},
      {"abc", 0, "", "abc"},
      {"", 0, "", ""},
  };
  for (const Case& c : cases) {
    ShortText text(c.text);
    EXPECT_EQ(TakeWrappedLine(text, static_cast<std::uint8_t>(c.width)), c.line) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(WrapTest, RepeatedCallsUseUpTheWholeText) {
  // A blank right after the width is not a break: "Der schnelle" gives "Der ".
  ShortText text("Der schnelle braune Fuchs springt ueber den faulen Hund");
  // The loop ends because each call takes something off the text. A width of 0 takes nothing, as
  // the table above shows, so it would never finish.
  std::vector<std::string> lines;
  while (!text.empty()) lines.push_back(TakeWrappedLine(text, 12).str());
  const std::vector<std::string> expected = {"Der ",     "schnelle ",  "braune ",    "Fuchs ",
                                             "springt ", "ueber den ", "faulen Hund"};
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace morvane

/*
 * Checks a text type that holds at most 255 bytes: construction, appending and a longer requested
 * length all stop at that limit, positions count from one, and comparison covers the whole
 * content, zero bytes included.
 */
#include <gtest/gtest.h>
#include <morvane/strutil/short_text.h>

#include <string>

namespace morvane {
namespace {

TEST(ShortTextTest, ConstructionCutsAt255) {
  std::string long_text(300, 'x');
  // Index 254 here is position 255 in the ShortText, so finding 'y' there shows that the 255th
  // byte is the last one kept and the 45 after it are dropped.
  long_text[254] = 'y';
  ShortText text(long_text);
  ASSERT_EQ(text.size(), 255u);
  EXPECT_EQ(text.At(255), 'y');
  EXPECT_EQ(ShortText(std::string_view(long_text)).size(), 255u);
  EXPECT_EQ(ShortText(400, 'a').size(), 255u);
  EXPECT_EQ(ShortText(std::string(255, 'a')).size(), 255u);
}

TEST(ShortTextTest, AppendingStopsAt255) {
  ShortText text(250, 'a');
  text += "bcdefgh";
  ASSERT_EQ(text.size(), 255u);
  EXPECT_EQ(text.view().substr(250), "bcdef");
  text += 'z';
  text += ShortText("more");
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.At(255), 'f');
  EXPECT_EQ((ShortText(200, 'a') + ShortText(200, 'b')).size(), 255u);
}

TEST(ShortTextTest, PositionsCountFromOne) {
  ShortText text("abc");
  EXPECT_EQ(text.At(1), 'a');
  EXPECT_EQ(text.At(3), 'c');
  text.At(2) = 'X';
  EXPECT_EQ(text, "aXc");
  EXPECT_EQ(text[1], 'X');
}

TEST(ShortTextTest, EqualityAndOrderAreByBytes) {
  // The explicit length 3 is needed because a view built from the bare literal would end at the
  // zero byte.
  EXPECT_EQ(ShortText(std::string_view("a\0b", 3)), ShortText(std::string_view("a\0b", 3)));
  EXPECT_NE(ShortText(std::string_view("a\0b", 3)), ShortText("a"));
  EXPECT_NE(ShortText("abc"), ShortText("ABC"));
  EXPECT_EQ(ShortText(""), ShortText());
  // Bytes compare unsigned: "ü" (0x81) sorts after "z".
  EXPECT_LT(ShortText("z"), ShortText("\x81"));
  EXPECT_LT(ShortText("ab"), ShortText("abc"));
}

TEST(ShortTextTest, TruncateAndSetLength) {
  ShortText text("abcdef");
  text.Truncate(10);
  EXPECT_EQ(text, "abcdef");
  text.Truncate(3);
  EXPECT_EQ(text, "abc");
  text.SetLength(400);
  EXPECT_EQ(text.size(), 255u);
}

}  // namespace
}  // namespace morvane

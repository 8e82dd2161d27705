#include <gtest/gtest.h>
#include <morvane/support/scramble.h>

#include <random>
#include <string>

namespace morvane {
namespace {

TEST(ScrambleTest, EmptyTextStaysEmpty) {
  ShortText empty;
  PositionXor(empty);
  EXPECT_EQ(empty, "");
  EXPECT_EQ(ScrambleText("", 42), "");
  EXPECT_EQ(UnscrambleText("", 42), "");
}

TEST(ScrambleTest, PositionXorUsesPositionAndLength) {
  ShortText text("abc");  // positions 1, 2, 3 XOR 3 give 2, 1, 0
  PositionXor(text);
  EXPECT_EQ(text, "ccc");
  PositionXor(text);
  EXPECT_EQ(text, "abc");

  ShortText full(255, '\0');  // n = 255: byte i becomes i XOR 255
  PositionXor(full);
  for (std::size_t i = 1; i <= 255; ++i) {
    ASSERT_EQ(static_cast<unsigned char>(full.At(i)), i ^ 255u) << i;
  }
}

TEST(ScrambleTest, KnownValues) {
  // "A" with key 1: 0x41 - 1 = 0x40, inverted 0xBF, XOR 1 XOR 1 = 0xBF.
  EXPECT_EQ(ScrambleText("A", 1), "\xBF");
  // Key 0 only inverts: "AB" gives 0xBE 0xBD, then XOR 3 and XOR 0.
  EXPECT_EQ(ScrambleText("AB", 0), "\xBD\xBD");
  // The subtraction wraps around modulo 256: 0x00 - 1 = 0xFF, inverted 0x00.
  EXPECT_EQ(ScrambleText(std::string_view("\0", 1), 1), std::string_view("\0", 1));
  EXPECT_EQ(ScrambleText("abc", 7).size(), 3u);
}

TEST(ScrambleTest, RoundTripForEveryKeyAndRandomTexts) {
  std::mt19937 random(410);
  for (int key = 0; key < 256; ++key) {
    for (int round = 0; round < 40; ++round) {
      std::size_t length = round == 0 ? 255 : random() % 256;
      ShortText text;
      for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(random() % 256);
      ShortText scrambled = ScrambleText(text, static_cast<std::uint8_t>(key));
      ASSERT_EQ(scrambled.size(), text.size());
      ASSERT_EQ(UnscrambleText(scrambled, static_cast<std::uint8_t>(key)), text) << key;
      if (!text.empty()) {
        auto other = static_cast<std::uint8_t>(key + 1 + random() % 255);
        ASSERT_NE(UnscrambleText(scrambled, other), text) << key << " " << int{other};
      }
    }
  }
}

TEST(ScrambleTest, LongTextsAreCutTo255First) {
  std::string long_text(300, 'x');
  ShortText scrambled = ScrambleText(ShortText(long_text), 9);
  ASSERT_EQ(scrambled.size(), 255u);
  EXPECT_EQ(UnscrambleText(scrambled, 9), ShortText(255, 'x'));
}

}  // namespace
}  // namespace morvane

/*
 * Checks a small text compression that replaces frequent letter pairs by single code bytes from 1
 * to 29, and its reversal. Each replaced pair saves one byte, so packing cannot lengthen a text.
 * Unpacking expands every code byte it meets, so only texts that hold none of these bytes
 * beforehand are sure to survive a round trip.
 */
#include <gtest/gtest.h>
#include <morvane/strutil/digrams.h>

#include <random>
#include <string>

#include "text_of_bytes.h"

namespace morvane {
namespace {

TEST(DigramTest, Examples) {
  // Code 10 stands for "ei" and 3 for "n" with a space; "B" and the last "n" find no partner and
  // stay.
  EXPECT_EQ(PackDigrams("ein Bein"), Bytes({10, 3, 'B', 10, 'n'}));
  EXPECT_EQ(UnpackDigrams(Bytes({10, 3, 'B', 10, 'n'})), "ein Bein");
  EXPECT_EQ(PackDigrams("der Tee"), Bytes({'d', 2, ' ', 'T', 'e', 'e'}));
  EXPECT_EQ(PackDigrams("nt"), Bytes({20}));
  EXPECT_EQ(UnpackDigrams(Bytes({21})), "nt");
  EXPECT_EQ(UnpackDigrams(Bytes({20})), "nt");
  EXPECT_EQ(PackDigrams("nen"), Bytes({'n', 1}));  // the lower code wins
  EXPECT_EQ(PackDigrams("a"), "a");
  EXPECT_EQ(UnpackDigrams("a"), "a");
  EXPECT_EQ(PackDigrams(""), "");
  EXPECT_EQ(UnpackDigrams(""), "");
  // Control bytes in a plain text come back as digrams.
  EXPECT_EQ(UnpackDigrams(PackDigrams("a\tb\nc")), "a, beic");
  // 0, 30 and 255 lie outside the codes and pass through unchanged.
  EXPECT_EQ(UnpackDigrams(Bytes({0, 30, 255})), Bytes({0, 30, 255}));

  ShortText sentence("Die Daten werden gelesen, dann geschrieben.");
  ASSERT_EQ(sentence.size(), 43u);
  ShortText packed = PackDigrams(sentence);
  // 14 pairs were replaced: 43 - 14 = 29.
  EXPECT_EQ(packed.size(), 29u);
  EXPECT_EQ(UnpackDigrams(packed), sentence);
}

TEST(DigramTest, UnpackingStopsGrowingAt255) {
  ShortText packed(200, static_cast<char>(1));
  ShortText plain = UnpackDigrams(packed);
  ASSERT_EQ(plain.size(), 255u);
  // 200 times "en" would be 400 characters. The cut at the odd length 255 falls inside a pair, so
  // the text ends in a lone "e".
  EXPECT_EQ(plain.view().substr(250), "enene");
}

TEST(DigramTest, RoundTripForTextsWithoutCodeBytesAndNeverLonger) {
  std::mt19937 random(5);
  // Mostly the digrams' own characters, so that many pairs occur.
  const std::string common = "enrbtdchistua ,gEN";
  for (int round = 0; round < 3000; ++round) {
    std::size_t length = random() % 256;
    ShortText text;
    for (std::size_t i = 0; i < length; ++i) {
      unsigned pick = random() % 4;
      int byte = pick == 0 ? static_cast<int>(random() % 256) : common[random() % common.size()];
      // Moves the code bytes 1 to 29 up to 101 to 129, since unpacking would turn them into pairs.
      if (byte >= 1 && byte <= 29) byte += 100;
      text += static_cast<char>(byte);
    }
    ShortText packed = PackDigrams(text);
    ASSERT_LE(packed.size(), text.size());
    ASSERT_EQ(UnpackDigrams(packed), text) << text.str();
  }
  // Any bytes at all: packing still never lengthens.
  for (int round = 0; round < 1000; ++round) {
    ShortText text;
    for (std::size_t i = random() % 256; i > 0; --i) text += static_cast<char>(random() % 256);
    ASSERT_LE(PackDigrams(text).size(), text.size());
  }
}

}  // namespace
}  // namespace morvane

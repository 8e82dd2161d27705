#include <gtest/gtest.h>
#include <morvane/strutil/strutil.h>

#include <random>
#include <set>
#include <string>

namespace morvane {
namespace {

ShortText Bytes(std::initializer_list<int> bytes) {
  ShortText text;
  for (int b : bytes) text += static_cast<char>(b);
  return text;
}

TEST(SoundexTest, Codes) {
  struct Case {
    const char* word;
    const char* code;
  };
  const Case cases[] = {
      {"", "0000"},
      {"a", "A000"},
      {"Lee", "L000"},
      {"Robert", "R163"},
      {"Rupert", "R163"},
      {"Ashcraft", "A261"},
      {"Tymczak", "T520"},
      {"Pfister", "P123"},
      {"M\x81ller", "M460"},
      {"O'Brien", "O165"},
      {"1abc", "1120"},
      {"\x81"
       "ber",
       "\x9A"
       "160"},
      {" x", " 200"},
      {"Washington", "W252"},
      {"bbbbbb", "B100"},
      {"Gauss", "G200"},
  };
  for (const Case& c : cases) EXPECT_EQ(SoundexCode(c.word), c.code) << c.word;
}

TEST(DigramTest, Examples) {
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
  EXPECT_EQ(UnpackDigrams(Bytes({0, 30, 255})), Bytes({0, 30, 255}));

  ShortText sentence("Die Daten werden gelesen, dann geschrieben.");
  ASSERT_EQ(sentence.size(), 43u);
  ShortText packed = PackDigrams(sentence);
  EXPECT_EQ(packed.size(), 29u);
  EXPECT_EQ(UnpackDigrams(packed), sentence);
}

TEST(DigramTest, UnpackingStopsGrowingAt255) {
  ShortText packed(200, static_cast<char>(1));
  ShortText plain = UnpackDigrams(packed);
  ASSERT_EQ(plain.size(), 255u);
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

TEST(CodePageTest, Examples) {
  EXPECT_EQ(OemToAnsiText("Gr\x81\xE1"
                          "e"),
            "Gr\xFC\xDF"
            "e");
  EXPECT_EQ(AnsiToOemText("Gr\xFC\xDF"
                          "e"),
            "Gr\x81\xE1"
            "e");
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
  ASSERT_EQ(expected.size(), 72u);

  ShortText all;  // bytes 1..255; the whole text at once
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  ShortText back = AnsiToOemText(OemToAnsiText(all));
  ASSERT_EQ(back.size(), all.size());
  std::set<int> changed;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (back[i] != all[i]) changed.insert(static_cast<unsigned char>(all[i]));
  }
  EXPECT_EQ(changed, expected);
  EXPECT_EQ(AnsiToOemText(OemToAnsiText("\xB3")), "\xB0");
  EXPECT_EQ(AnsiToOemText(OemToAnsiText("\xE0")), "a");
  EXPECT_EQ(AnsiToOemText(OemToAnsiText("\xFA")), "\xF9");
}

}  // namespace
}  // namespace morvane

/*
 * Checks SoundexCode against a table of words: the first character is kept in upper case, and
 * three digits follow, filled up with zeros.
 */
#include <gtest/gtest.h>
#include <morvane/strutil/soundex.h>

namespace morvane {
namespace {

TEST(SoundexTest, Codes) {
  struct Case {
    const char* word;
    const char* code;
  };
  // Equal digits merge even across a vowel: in "Tymczak" c, z and k all give 2, hence T520 and not
  // T522.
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

}  // namespace
}  // namespace morvane

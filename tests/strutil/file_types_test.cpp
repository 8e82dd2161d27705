#include <gtest/gtest.h>
#include <morvane/strutil/strutil.h>

namespace morvane {
namespace {

TEST(FileTypeTest, Classes) {
  struct Case {
    const char* name;
    bool script, media, program, document, source;
  };
  const Case cases[] = {
      {"C:\\TEMP\\start.bat", true, false, false, false, false},
      {"index.Html", true, false, false, false, false},
      {"style.css", true, false, false, false, false},
      {"readme", false, false, false, false, false},
      {"", false, false, false, false, false},
      {"a:/games/spiel.exe", false, false, true, false, false},
      {"archive.exe.bak", false, false, false, false, false},
      {"Bericht.DOC", false, false, false, true, false},
      {"brief.docx", false, false, false, true, false},
      {"tabelle.xls", false, false, false, true, false},
      {"main.src", false, false, true, false, true},
      {"photo.jpeg", false, false, false, false, false},
      {"clip.mpeg", false, true, false, false, false},
      {"GAME.OVR", false, false, true, false, false},
      {"x.xbat", false, false, false, false, false},
      {".PROFILE", false, false, false, false, false},
      {".pas", false, false, false, false, true},
      {"c:prog.asm", false, false, false, false, true},
      {"dir.exe\\readme", false, false, false, false, false},
      {"dir.exe/readme", false, false, false, false, false},
      {"name.", false, false, false, false, false},
      {"BILD.GIF", false, true, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsScriptFile(c.name), c.script) << c.name;
    EXPECT_EQ(IsMediaFile(c.name), c.media) << c.name;
    EXPECT_EQ(IsProgramFile(c.name), c.program) << c.name;
    EXPECT_EQ(IsDocumentFile(c.name), c.document) << c.name;
    EXPECT_EQ(IsSourceFile(c.name), c.source) << c.name;
  }
}

TEST(WildcardMatchTest, Cases) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"*.TXT", "readme.txt", true},
      {"A?C", "abc", true},
      {"A?C", "abd", false},
      {"*", "anything at all", true},
      {"*", "", true},
      {"**", "x", true},
      {"*?", "x", true},
      {"*.BAT", "setup.exe", false},
      {"gr\x81*", "GR\x9AN", true},
      {"*AB", "XAXAB", false},  // no backtracking: the "*" stops at the first "A"
      {"*AB", "XAB", true},
      {"ABC", "AB", false},  // full match: the pattern must be used up
      {"A", "ABC", false},   // and the text as well
      {"*.TXT", "A.TXT.BAK", false},
      {"A*", "A", true},
      {"A**", "A", true},
      {"A*?", "A", false},  // "?" needs a character
      {"?", "", false},
      {"", "", true},
      {"", "A", false},
      {"a*c", "ABBBC", true},
      {"*c*", "abcd", true},
      {"?*", "", false},
      {"h?llo w*", "Hallo Welt", true},
      {"\xE1", "\xE1", true},
      {"\xE1", "S", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
  }
}

}  // namespace
}  // namespace morvane

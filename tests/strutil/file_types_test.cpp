#include <gtest/gtest.h>
#include <morvane/strutil/file_types.h>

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

}  // namespace
}  // namespace morvane

/*
 * Checks how a path is split into drive, folder, name and extension, and how the extension decides
 * the class of a file. Only the part from the last dot of the name counts, in upper or lower case.
 * A file can belong to no class or to more than one.
 */
#include <gtest/gtest.h>
#include <morvane/strutil/file_types.h>

#include <cstddef>

namespace morvane {
namespace {

TEST(FileTypeTest, Classes) {
  struct Case {
    const char* name;
    bool script, media, program, document, source;
  };
  // "main.src" is both program and source. "archive.exe.bak" goes by ".bak" alone, and "x.xbat"
  // shows that the whole extension must match, not just its end. A name that starts with its only
  // dot is all extension, so ".pas" is a source file.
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

TEST(FileTypeTest, LocateFileName) {
  struct Case {
    const char* path;
    std::size_t after_drive, name_start, extension_start;
  };
  // Offsets count from 0, and a doubled backslash in the literal is one character: in the first
  // path the name starts at 9 and the dot stands at 12. Without an extension extension_start is
  // the length of the text, as in "A:B:C" with 5. Without a drive after_drive is 0.
  const Case cases[] = {
      {"C:\\TOOLS\\RUN.BAT", 2, 9, 12},
      {"x/y.tar.gz", 0, 2, 7},
      {"AB:X.Y", 3, 3, 4},          // the first ":" ends a drive prefix wherever it stands
      {"A\\B:C.D", 4, 4, 5},        // a separator before the ":" counts for nothing
      {"A:B:C", 2, 2, 5},           // only the first ":"
      {"\\DIR.X\\NAME", 0, 7, 11},  // a "." in a folder is no extension
      {".PROFILE", 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const FileNameBounds bounds = LocateFileName(c.path);
    EXPECT_EQ(bounds.after_drive, c.after_drive) << c.path;
    EXPECT_EQ(bounds.name_start, c.name_start) << c.path;
    EXPECT_EQ(bounds.extension_start, c.extension_start) << c.path;
  }
}

}  // namespace
}  // namespace morvane

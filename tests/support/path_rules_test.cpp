// One table of names run through every place that splits paths or reads a
// drive, each with its own rule:
// - SplitPath (support): any ":" makes a drive of the text's first character,
//   and everything up to the first ":" goes; the directory ends at the last "\".
// - the file-type classes (strutil): the file name starts after the first ":"
//   and after the last "\" or "/"; SplitPath cuts by the same LocateFileName,
//   so both read the same extension.
// - HostPathFromName and FullPathName (platform): a drive only when the second
//   character is ":"; only C: is on the host.
// - the last component the tool and the directory search cut off: the path
//   grammar's FileNameStart by the same second-place drive; the name begins after
//   the last separator, and after the drive only when there is none.
// The two drive rules are the grammar's DriveRule::kFirstColon (the first two)
// and DriveRule::kSecondPlace (the last two).
// DirectoryOfPath splits the platform's full path with SplitPath. The table is
// read with the root as current directory, so full paths are fixed texts.
#include <gtest/gtest.h>
#include <morvane/strutil/file_types.h>
#include <morvane/support/path_text.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/path_grammar.h>
#include <unistd.h>

#include <string>

namespace morvane {
namespace {

struct PathCase {
  const char* name;
  // SplitPath
  const char* directory;
  const char* base_name;
  const char* extension;
  bool script;            // IsScriptFile: the extension read as ".BAT"
  const char* host_path;  // HostPathFromName; nullptr for a drive not on the host
  const char* full_path;  // FullPathName with the root as current directory
  const char* directory_of_path;
  const char* last_component;  // FileNameStart by the second-place drive
};

// clang-format off
constexpr PathCase kCases[] = {
    {"C:\\TOOLS\\RUN.BAT", "C:\\TOOLS\\", "RUN", ".BAT", true, "/TOOLS/RUN.BAT", "C:\\TOOLS\\RUN.BAT", "C:\\TOOLS\\", "RUN.BAT"},
    {"c:/tools/run.bat", "c:\\tools\\", "run", ".bat", true, "/tools/run.bat", "C:\\tools\\run.bat", "C:\\tools\\", "run.bat"},
    {"RUN.BAT", "", "RUN", ".BAT", true, "RUN.BAT", "C:\\RUN.BAT", "C:\\", "RUN.BAT"},
    {"C:RUN.BAT", "C:", "RUN", ".BAT", true, "RUN.BAT", "C:\\RUN.BAT", "C:\\", "RUN.BAT"},
    {"D:\\X\\RUN.BAT", "D:\\X\\", "RUN", ".BAT", true, nullptr, "D:\\X\\RUN.BAT", "D:\\X\\", "RUN.BAT"},
    {"d:run.bat", "d:", "run", ".bat", true, nullptr, "D:\\run.bat", "D:\\", "run.bat"},
    {"AB:RUN.BAT", "A:", "RUN", ".BAT", true, "AB:RUN.BAT", "C:\\AB:RUN.BAT", "C:\\", "AB:RUN.BAT"},
    {"X\\Y:Z.BAT", "X:", "Z", ".BAT", true, "X/Y:Z.BAT", "C:\\X\\Y:Z.BAT", "C:\\X\\", "Y:Z.BAT"},
    {"A:B:C.BAT", "A:", "B:C", ".BAT", true, nullptr, "A:\\B:C.BAT", "A:\\", "B:C.BAT"},
    {"\\DIR.BAT\\NAME", "\\DIR.BAT\\", "NAME", "", false, "/DIR.BAT/NAME", "C:\\DIR.BAT\\NAME", "C:\\DIR.BAT\\", "NAME"},
    {"C:\\DIR\\", "C:\\DIR\\", "", "", false, "/DIR/", "C:\\DIR\\", "C:\\DIR\\", ""},
    {"C:\\", "C:\\", "", "", false, "/", "C:\\", "C:\\", ""},
    {"C:", "C:", "", "", false, ".", "C:\\", "C:\\", ""},
    {"C", "", "C", "", false, "C", "C:\\C", "C:\\", "C"},
    {".BAT", "", "", ".BAT", true, ".BAT", "C:\\.BAT", "C:\\", ".BAT"},
    {"NAME.TXT.BAT", "", "NAME.TXT", ".BAT", true, "NAME.TXT.BAT", "C:\\NAME.TXT.BAT", "C:\\", "NAME.TXT.BAT"},
    {"x/y\\z.bat", "x\\y\\", "z", ".bat", true, "x/y/z.bat", "C:\\x\\y\\z.bat", "C:\\x\\y\\", "z.bat"},
    {":RUN.BAT", "::", "RUN", ".BAT", true, ":RUN.BAT", "C:\\:RUN.BAT", "C:\\", ":RUN.BAT"},
    {"1:\\RUN.BAT", "1:\\", "RUN", ".BAT", true, nullptr, "1:\\RUN.BAT", "1:\\", "RUN.BAT"},
    {"RUN.BAT:X", "R:", "X", "", false, "RUN.BAT:X", "C:\\RUN.BAT:X", "C:\\", "RUN.BAT:X"},
    {"", "", "", "", false, "", "C:\\", "C:\\", ""},
    {"\\:RUN.BAT", "\\:", "RUN", ".BAT", true, nullptr, "\\:\\RUN.BAT", "\\:\\", ":RUN.BAT"},
    {"/:RUN.BAT", "\\:", "RUN", ".BAT", true, nullptr, "/:\\RUN.BAT", "\\:\\", ":RUN.BAT"},
};
// clang-format on

TEST(PathRulesTest, EveryCallerKeepsItsRule) {
  SavedDirectory saved = SaveCurrentDirectory();
  ASSERT_EQ(chdir("/"), 0);
  for (const PathCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const ShortText name(c.name);
    const PathParts parts = SplitPath(name);
    EXPECT_EQ(parts.directory, c.directory);
    EXPECT_EQ(parts.name, c.base_name);
    EXPECT_EQ(parts.extension, c.extension);
    EXPECT_EQ(IsScriptFile(name), c.script);
    constexpr const char* kNotOnHost = "(not on the host)";
    EXPECT_EQ(HostPathFromName(c.name).value_or(kNotOnHost),
              c.host_path != nullptr ? c.host_path : kNotOnHost);
    EXPECT_EQ(FullPathName(c.name), c.full_path);
    EXPECT_EQ(DirectoryOfPath(name), c.directory_of_path);
    const std::string_view text = c.name;
    EXPECT_EQ(text.substr(FileNameStart(text, DriveRule::kSecondPlace)), c.last_component);
  }
  RestoreCurrentDirectory(saved);
}

}  // namespace
}  // namespace morvane

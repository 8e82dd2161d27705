// One table of names run through every place that splits paths or reads a
// drive, each with its own rule:
// - SplitPath (support): any ":" makes a drive of the text's first character,
//   and everything up to the first ":" goes; the directory ends at the last "\".
// - the file-type classes (strutil): the file name starts after the first ":"
//   and after the last "\" or "/"; SplitPath cuts by the same LocateFileName,
//   so both read the same extension.
// - HostPathFromName and FullPathName (platform): a drive only when the second
//   character is ":"; only C: is on the host.
// DirectoryOfPath splits the platform's full path with SplitPath. The table is
// read with the root as current directory, so full paths are fixed texts.
#include <gtest/gtest.h>
#include <morvane/strutil/file_types.h>
#include <morvane/support/path_text.h>
#include <morvane/support/platform/names.h>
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
};

// clang-format off
constexpr PathCase kCases[] = {
    {"C:\\TOOLS\\RUN.BAT", "C:\\TOOLS\\", "RUN", ".BAT", true, "/TOOLS/RUN.BAT", "C:\\TOOLS\\RUN.BAT", "C:\\TOOLS\\"},
    {"c:/tools/run.bat", "c:\\tools\\", "run", ".bat", true, "/tools/run.bat", "C:\\tools\\run.bat", "C:\\tools\\"},
    {"RUN.BAT", "", "RUN", ".BAT", true, "RUN.BAT", "C:\\RUN.BAT", "C:\\"},
    {"C:RUN.BAT", "C:", "RUN", ".BAT", true, "RUN.BAT", "C:\\RUN.BAT", "C:\\"},
    {"D:\\X\\RUN.BAT", "D:\\X\\", "RUN", ".BAT", true, nullptr, "D:\\X\\RUN.BAT", "D:\\X\\"},
    {"d:run.bat", "d:", "run", ".bat", true, nullptr, "D:\\run.bat", "D:\\"},
    {"AB:RUN.BAT", "A:", "RUN", ".BAT", true, "AB:RUN.BAT", "C:\\AB:RUN.BAT", "C:\\"},
    {"X\\Y:Z.BAT", "X:", "Z", ".BAT", true, "X/Y:Z.BAT", "C:\\X\\Y:Z.BAT", "C:\\X\\"},
    {"A:B:C.BAT", "A:", "B:C", ".BAT", true, nullptr, "A:\\B:C.BAT", "A:\\"},
    {"\\DIR.BAT\\NAME", "\\DIR.BAT\\", "NAME", "", false, "/DIR.BAT/NAME", "C:\\DIR.BAT\\NAME", "C:\\DIR.BAT\\"},
    {"C:\\DIR\\", "C:\\DIR\\", "", "", false, "/DIR/", "C:\\DIR\\", "C:\\DIR\\"},
    {"C:\\", "C:\\", "", "", false, "/", "C:\\", "C:\\"},
    {"C:", "C:", "", "", false, ".", "C:\\", "C:\\"},
    {"C", "", "C", "", false, "C", "C:\\C", "C:\\"},
    {".BAT", "", "", ".BAT", true, ".BAT", "C:\\.BAT", "C:\\"},
    {"NAME.TXT.BAT", "", "NAME.TXT", ".BAT", true, "NAME.TXT.BAT", "C:\\NAME.TXT.BAT", "C:\\"},
    {"x/y\\z.bat", "x\\y\\", "z", ".bat", true, "x/y/z.bat", "C:\\x\\y\\z.bat", "C:\\x\\y\\"},
    {":RUN.BAT", "::", "RUN", ".BAT", true, ":RUN.BAT", "C:\\:RUN.BAT", "C:\\"},
    {"1:\\RUN.BAT", "1:\\", "RUN", ".BAT", true, nullptr, "1:\\RUN.BAT", "1:\\"},
    {"RUN.BAT:X", "R:", "X", "", false, "RUN.BAT:X", "C:\\RUN.BAT:X", "C:\\"},
    {"", "", "", "", false, "", "C:\\", "C:\\"},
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
  }
  RestoreCurrentDirectory(saved);
}

}  // namespace
}  // namespace morvane

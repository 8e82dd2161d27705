/*
 * Checks how names in DOS form, held in CP437, become host paths and full drive-letter paths, and
 * how the current directory is saved and restored. The tests that depend on the current directory
 * move into a temporary one first and go back through a saved descriptor. Path text serves for
 * comparison, while the way back does not rely on it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/temp_dir.h"

namespace morvane {
namespace {

using testing::TempDir;

// Drive C is the host's root, in either letter case; another drive has no host path and gives
// nullopt, which is distinct from the empty name's empty path. C: without a backslash is relative,
// so C: alone is the current directory.
TEST(Names, HostPathFromName) {
  const struct {
    std::string name;
    std::optional<std::string> host;
  } cases[] = {
      {"C:\\work\\file.txt", "/work/file.txt"},
      {"c:\\work\\file.txt", "/work/file.txt"},
      {"C:/work/file.txt", "/work/file.txt"},
      {"\\work\\file.txt", "/work/file.txt"},
      {"/work/file.txt", "/work/file.txt"},
      {"C:\\", "/"},
      {"C:file.txt", "file.txt"},
      {"C:", "."},
      {"sub\\x", "sub/x"},
      {"", ""},
      {"Gr\x81\xE1"
       "e",
       "Grüße"},
      {"D:\\x", std::nullopt},
      {"a:x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(HostPathFromName(c.name), c.host) << c.name;
}

// Runs with a temporary directory as the current one.
class InDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SaveCurrentDirectory();
    ASSERT_GE(saved_.descriptor, 0);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    here_ = FullPathName(dir_.path());
  }
  void TearDown() override { RestoreCurrentDirectory(saved_); }

  TempDir dir_;
  SavedDirectory saved_;
  std::string here_;  // the temporary directory in drive form
};

// Dots are resolved in the text alone: a\..\b works though no a was made, and .. at the root stays
// there. On a drive other than C a relative name starts at the root.
TEST_F(InDirectory, FullPathNameGivesTheDriveForm) {
  ASSERT_EQ(here_.substr(0, 3), "C:\\");
  EXPECT_EQ(CurrentDirectoryPath(), here_);
  const struct {
    std::string name, full;
  } cases[] = {
      {"file.txt", here_ + "\\file.txt"},
      {".\\a\\..\\b", here_ + "\\b"},
      {"sub\\", here_ + "\\sub\\"},
      {"C:x", here_ + "\\x"},
      {"", here_},
      {"C:\\..\\..", "C:\\"},
      {"/tmp/./x/../y", "C:\\tmp\\y"},
      {"\\A\\b.TXT", "C:\\A\\b.TXT"},
      {"d:x", "D:\\x"},
      {"D:\\a\\..\\b", "D:\\b"},
  };
  for (const auto& c : cases) EXPECT_EQ(FullPathName(c.name), c.full) << c.name;
}

TEST_F(InDirectory, CurrentDirectoryOutsideCp437IsRestoredByDescriptor) {
  // A directory name CP437 cannot show, deeper than 255 characters in all: its
  // text could never find the way back, the descriptor does.
  std::string deep = "€uro";
  ASSERT_EQ(mkdir(deep.c_str(), 0777), 0);
  ASSERT_EQ(chdir(deep.c_str()), 0);
  for (int level = 0; level < 6; ++level) {
    const std::string name(60, static_cast<char>('a' + level));
    ASSERT_EQ(mkdir(name.c_str(), 0777), 0);
    ASSERT_EQ(chdir(name.c_str()), 0);
  }
  // Six names of 60 characters with their separators make 366, past 255 on their own. The euro
  // sign shows as ?, so the text no longer names the directory.
  const std::string shown = CurrentDirectoryPath();
  EXPECT_NE(shown.find("\\?uro\\"), std::string::npos);
  EXPECT_GT(shown.size(), 255u);

  SavedDirectory deep_saved = SaveCurrentDirectory();
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  RestoreCurrentDirectory(deep_saved);
  EXPECT_EQ(deep_saved.descriptor, -1);
  EXPECT_EQ(CurrentDirectoryPath(), shown);
}

TEST(Names, SavedDirectoryIsCloseOnExec) {
  SavedDirectory saved = SaveCurrentDirectory();
  ASSERT_GE(saved.descriptor, 0);
  EXPECT_TRUE(fcntl(saved.descriptor, F_GETFD) & FD_CLOEXEC);
  RestoreCurrentDirectory(saved);
}

}  // namespace
}  // namespace morvane

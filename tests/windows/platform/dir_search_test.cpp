/*
 * Checks directory searches against real files in a temporary directory, and volume labels against
 * a replaced Win32 call. A search starts with FindFirst and moves on with FindNext; after each
 * step SearchStatus tells whether search.entry holds a result (0) or why not, 18 meaning that
 * nothing more matches.
 */
#include <gtest/gtest.h>
#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>

#include <set>
#include <string>

#include "common/temp_dir.h"
#include "win32_calls.h"

namespace morvane {
namespace {

using testing::TempDir;

// Gathers the names in a set, so the order in which the system lists them does not matter. The
// search must end with 18; another code would mean it broke off.
std::set<std::string> NamesFound(const std::string& pattern, std::uint8_t mask) {
  std::set<std::string> names;
  DirectorySearch search;
  for (FindFirst(pattern, mask, search); SearchStatus() == 0; FindNext(search))
    names.insert(search.entry.name);
  EXPECT_EQ(SearchStatus(), 18);
  FindClose(search);
  return names;
}

class Win32DirSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("plain.txt", "12345");
    dir_.Write("noext", "");
    dir_.Write("hidden.txt", "");
    SetFileAttributes(dir_.File("hidden.txt"), kAttrHidden);
    MakeDirectory(dir_.File("folder"));
    ASSERT_EQ(IoResult(), 0);
  }
  std::string Pattern(const std::string& name) const {
    return FullPathName(dir_.path()) + "\\" + name;
  }
  TempDir dir_;
};

// The mask adds kinds of entries to the plain files and does not filter for them: kAttrHidden
// still finds plain.txt. "*.*" also matches a name without a dot, and "*.TXT" matches in either
// case.
TEST_F(Win32DirSearch, TheMaskSkipsHiddenAndDirectories) {
  EXPECT_EQ(NamesFound(Pattern("*.*"), kAttrArchive),
            (std::set<std::string>{"noext", "plain.txt"}));
  EXPECT_EQ(NamesFound(Pattern("*.*"), kAttrAny),
            (std::set<std::string>{".", "..", "folder", "hidden.txt", "noext", "plain.txt"}));
  EXPECT_EQ(NamesFound(Pattern("*.TXT"), kAttrHidden),
            (std::set<std::string>{"hidden.txt", "plain.txt"}));
}

TEST_F(Win32DirSearch, EntriesCarrySizeAttributesAndTime) {
  DirectorySearch search;
  FindFirst(Pattern("plain.txt"), kAttrAny, search);
  ASSERT_EQ(SearchStatus(), 0);
  EXPECT_EQ(search.entry.name, "plain.txt");
  EXPECT_EQ(search.entry.size, 5);
  EXPECT_EQ(search.entry.attributes & kAttrDirectory, 0);
  // The top seven bits count years from 1980, so 40 stands for 2020.
  EXPECT_GE(search.entry.packed_time >> 25, 40u);  // written after 2020
  FindNext(search);
  EXPECT_EQ(SearchStatus(), 18);
}

// No match in an existing directory is 18, but a missing directory on the way is 3.
TEST_F(Win32DirSearch, FailuresAndEmptyResults) {
  DirectorySearch search;
  FindFirst(Pattern("*.none"), kAttrAny, search);
  EXPECT_EQ(SearchStatus(), 18);
  FindFirst(Pattern("missing\\*.*"), kAttrAny, search);
  EXPECT_EQ(SearchStatus(), 3);
  FindFirst(Pattern(""), kAttrAny, search);
  EXPECT_EQ(SearchStatus(), 18);
}

TEST(Win32VolumeLabel, TheRootsLabelComesFirstWhenAskedFor) {
  ScopedWin32Call<&Win32Calls::GetVolumeInformationW> label(
      +[](LPCWSTR root, LPWSTR name, DWORD size, LPDWORD, LPDWORD, LPDWORD, LPWSTR, DWORD) -> BOOL {
        // Answers only for the root of C:, and needs room for four characters and the closing
        // zero.
        if (std::wstring(root) != L"C:\\" || size < 5) return FALSE;
        wcscpy(name, L"DATA");
        return TRUE;
      });
  DirectorySearch search;
  FindFirst("C:\\*.*", kAttrVolumeLabel, search);
  ASSERT_EQ(SearchStatus(), 0);
  EXPECT_EQ(search.entry.name, "DATA");
  EXPECT_EQ(search.entry.attributes, kAttrVolumeLabel);
  // The real C: decides whether anything is found here, so both outcomes pass as long as no label
  // appears.
  FindFirst("C:\\*.*", kAttrArchive, search);  // not asked for: no label
  EXPECT_TRUE(SearchStatus() != 0 || search.entry.attributes != kAttrVolumeLabel);
}

}  // namespace
}  // namespace morvane

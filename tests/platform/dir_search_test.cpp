/*
 * Checks wildcard matching, packed date-times and directory searches on real files. A search
 * starts with FindFirst, goes on with FindNext and ends with FindClose; SearchStatus, which takes
 * no search object, is read after each step. The fixtures build on each other: one fixes the time
 * zone to UTC, and the other adds a temporary directory and checks that no I/O error is left
 * pending.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/packed_time.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "common/temp_dir.h"

namespace morvane {
namespace {

using testing::TempDir;
using Names = std::vector<std::string>;

// A trailing ".*" also matches a name without a dot, so "*.*" takes "readme". Letter case counts,
// and "?" stands for exactly one character.
TEST(FileSystemWildcardMatch, WindowsRules) {
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "readme", true},
      {"*.*", "a.b.c", true},
      {"*.*", ".profile", true},
      {"*", "anything.x", true},
      {"*.txt", "a.txt", true},
      {"*.txt", "a.txt.bak", false},
      {"*.txt", "a.TXT", false},
      {"?.c", "a.c", true},
      {"?.c", "ab.c", false},
      {"a?c", "ac", false},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
      {"readme.*", "readme", true},
      {"readme.*", "readme.md", true},
      {"r*.*", "rx", true},
      {"*a", "bab", false},
      {"*a", "aba", true},
      {"*AB", "XAXAB", true},  // backtracks, unlike the string library's WildcardMatch
      {"", "", true},
      {"", "x", false},
      {"***", "", true},
      {"x", "x", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileSystemWildcardMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
  // Many stars against a long name that almost matches: no exponential work.
  EXPECT_FALSE(FileSystemWildcardMatch("*a*a*a*a*a*a*a*a*b", std::string(200, 'a')));
}

// From the top, the fields are the year less 1980, month, day, hour, minute and half the seconds.
// The first day of 1980 is thus (1 << 21) + (1 << 16) = 0x00210000, and second 7 is stored as 3
// and read back as 6.
TEST(PackedTime, PackingAddsFieldsAndUnpackingMasks) {
  EXPECT_EQ(PackDateTime({1980, 1, 1, 0, 0, 0}), 0x00210000u);
  const DateTimeRecord record{2004, 3, 5, 9, 5, 7};
  const PackedDateTime packed = PackDateTime(record);
  EXPECT_EQ(packed, (24u << 25) + (3u << 21) + (5u << 16) + (9u << 11) + (5u << 5) + 3u);
  const DateTimeRecord back = UnpackDateTime(packed);
  EXPECT_EQ(back.year, 2004);
  EXPECT_EQ(back.second, 6);  // rounded down to even
  // Out-of-range fields carry into the next field: added, not masked.
  EXPECT_EQ(PackDateTime({1980, 0, 0, 0, 64, 0}), 1u << 11);
  EXPECT_EQ(UnpackDateTime(0).year, 1980);
  // The year has seven bits, so its largest value is 1980 + 127 = 2107.
  EXPECT_EQ(UnpackDateTime(0xFFFFFFFFu).year, 2107);
}

// Host times in UTC for the duration of a test.
class InUtc : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // The text is copied before setenv, which may invalidate the pointer from getenv. The flag
    // tells a variable that was unset from one that was set but empty.
    if (tz) saved_ = tz, had_ = true;
    setenv("TZ", "UTC0", 1);
    // The C library takes up the changed zone here, so this must follow setenv.
    tzset();
  }
  void TearDown() override {
    if (had_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  std::string saved_;
  bool had_ = false;
};

TEST_F(InUtc, HostTimesAreClampedToThePackedRange) {
  const struct {
    std::int64_t seconds;
    DateTimeRecord record;
  } cases[] = {
      {0, {1980, 1, 1, 0, 0, 0}},                // 1970: the first second
      {315532799, {1980, 1, 1, 0, 0, 0}},        // 1979-12-31 23:59:59
      {315532800, {1980, 1, 1, 0, 0, 0}},        // 1980-01-01 exactly
      {1078477507, {2004, 3, 5, 9, 5, 7}},       // 2004-03-05 09:05:07
      {4354819199, {2107, 12, 31, 23, 59, 59}},  // the last second
      {4354819200, {2107, 12, 31, 23, 59, 59}},  // 2108: the last second
      {-5000000000, {1980, 1, 1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // The seconds come back exact, even odd ones such as 7 and 59; halving them is left to
    // PackDateTime.
    const DateTimeRecord r = LocalDateTimeOfHostTime(c.seconds);
    EXPECT_EQ(std::tie(r.year, r.month, r.day, r.hour, r.minute, r.second),
              std::tie(c.record.year, c.record.month, c.record.day, c.record.hour, c.record.minute,
                       c.record.second))
        << c.seconds;
  }
}

class Search : public InUtc {
 protected:
  void SetUp() override {
    InUtc::SetUp();
    // Reading the result also clears it, so an error left from earlier is not blamed on this test.
    IoResult();
  }
  void TearDown() override {
    // A test that provokes an I/O error itself must read it with IoResult before it ends, or this
    // check fails.
    EXPECT_EQ(IoResult(), 0) << "a search must not touch the pending I/O error";
    InUtc::TearDown();
  }
  // Every name found for a pattern and mask, sorted.
  std::vector<std::string> Found(const std::string& pattern, std::uint8_t mask) {
    std::vector<std::string> names;
    DirectorySearch search;
    // The status must be read before the next search call replaces it.
    for (FindFirst(pattern, mask, search); SearchStatus() == 0; FindNext(search))
      names.push_back(search.entry.name);
    // The loop stops at any nonzero status. Only 18, no further entry, is a proper end; a missing
    // directory would give 3.
    EXPECT_EQ(SearchStatus(), 18) << pattern;
    FindClose(search);
    // The host lists a directory in no fixed order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Looks up one literal name with a mask that admits every kind of entry used here. The entry is
  // returned after FindClose, so it has to outlive the closing of the search.
  SearchEntry Entry(const std::string& name) {
    DirectorySearch search;
    FindFirst(name, kAttrAny, search);
    EXPECT_EQ(SearchStatus(), 0) << name;
    FindClose(search);
    return search.entry;
  }
  TempDir dir_;
};

TEST_F(Search, MaskAndAttributes) {
  dir_.Write("file.txt", "12345");
  dir_.Write(".hidden", "");
  dir_.Write("ro.txt", "");
  ASSERT_EQ(chmod(dir_.File("ro.txt").c_str(), 0444), 0);
  ASSERT_EQ(mkdir(dir_.File("sub").c_str(), 0777), 0);
  ASSERT_EQ(symlink("file.txt", dir_.File("link").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", dir_.File("dangling").c_str()), 0);
  const std::string all = dir_.path() + "\\*.*";
  // Mask 0 leaves out hidden entries and directories but keeps read-only files and links, even a
  // link whose target is missing.
  EXPECT_EQ(Found(all, 0), (Names{"dangling", "file.txt", "link", "ro.txt"}));
  EXPECT_EQ(Found(all, kAttrHidden), (Names{".hidden", "dangling", "file.txt", "link", "ro.txt"}));
  // The dot entries come with the directories although their names start with a dot, while
  // ".hidden" stays out until its own bit is given.
  EXPECT_EQ(Found(all, kAttrDirectory),
            (Names{".", "..", "dangling", "file.txt", "link", "ro.txt", "sub"}));
  // The seven names above and ".hidden".
  EXPECT_EQ(Found(all, kAttrAny).size(), 8u);
  EXPECT_EQ(Found(dir_.path() + "/*.txt", 0), (Names{"file.txt", "ro.txt"}));

  EXPECT_EQ(Entry(dir_.File("file.txt")).attributes, kAttrArchive);
  EXPECT_EQ(Entry(dir_.File("file.txt")).size, 5);
  EXPECT_EQ(Entry(dir_.File("link")).size, 5);  // the target's
  EXPECT_EQ(Entry(dir_.File("ro.txt")).attributes, kAttrArchive | kAttrReadOnly);
  EXPECT_EQ(Entry(dir_.File(".hidden")).attributes, kAttrArchive | kAttrHidden);
  EXPECT_EQ(Entry(dir_.File("sub")).attributes, kAttrDirectory);
  // A directory reports size 0, whatever size the host gives it.
  EXPECT_EQ(Entry(dir_.File("sub")).size, 0);
  EXPECT_EQ(Entry(dir_.File("sub")).name, "sub");
}

// The codes separate two failures: 18 when the directory can be searched but nothing matches, and
// 3 when the directory part of the pattern cannot be used.
TEST_F(Search, StatusCodes) {
  dir_.Write("x", "");
  DirectorySearch search;
  const struct {
    std::string pattern;
    std::uint16_t status;
  } cases[] = {
      {dir_.File("x"), 0},
      {dir_.File("y"), 18},
      {dir_.File("*.none"), 18},
      {dir_.path() + "\\", 18},  // a name ending in a separator
      {"C:\\", 18},              // the root has no entry of its own
      {"", 18},
      {dir_.File("missing\\*.*"), 3},
      {dir_.File("missing\\x"), 3},
      {dir_.File("x\\y"), 3},  // a file as a directory
      {"D:\\*.*", 3},          // a drive that is not ready
  };
  for (const auto& c : cases) {
    FindFirst(c.pattern, kAttrAny, search);
    EXPECT_EQ(SearchStatus(), c.status) << c.pattern;
    // Closing is done after a failed start too, and the same object then serves the next case.
    FindClose(search);
  }
  // The last case ended with status 3 and was closed; going on from there still reports 18.
  FindNext(search);  // after the end
  EXPECT_EQ(SearchStatus(), 18);
  // A literal name is found once.
  FindFirst(dir_.File("x"), kAttrAny, search);
  FindNext(search);
  EXPECT_EQ(SearchStatus(), 18);
}

TEST_F(Search, TheRootListsNoDotEntries) {
  const Names names = Found("C:\\*", kAttrAny);
  EXPECT_EQ(std::count(names.begin(), names.end(), "."), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), ".."), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "tmp"), 1);
}

TEST_F(Search, UmlautsComeBackInCp437AndOpenAgain) {
  dir_.Write("Grüße.txt", "hallo");
  dir_.Write("Preis€.txt", "");
  dir_.Write(std::string("bad\xFF.txt"), "");
  // In CP437 "ü" is 0x81 and "ß" is 0xE1. The literal is split before "e" because a hex escape
  // would otherwise take that letter as another digit.
  EXPECT_EQ(Found(dir_.path() + "\\G*.txt", kAttrAny), (Names{"Gr\x81\xE1"
                                                              "e.txt"}));
  EXPECT_EQ(Found(dir_.path() + "\\P*", kAttrAny), (Names{"Preis?.txt"}));
  EXPECT_EQ(Found(dir_.path() + "\\b*", kAttrAny), (Names{"bad?.txt"}));

  // The CP437 name opens the file again; the "?" form does not.
  BinaryFile file;
  // The open mode is set apart from any file and applies to both resets below, so it has to be in
  // place before the first.
  SetFileOpenMode(kOpenReadShareRead);
  AssignFile(file, dir_.path() +
                       "\\Gr\x81\xE1"
                       "e.txt");
  ResetFile(file);
  ASSERT_EQ(IoResult(), 0);
  char buffer[8];
  // "hallo" has 5 bytes: asking for 8 gives a short count.
  EXPECT_EQ(BlockRead(file, buffer, sizeof buffer), 5u);
  CloseFile(file);
  AssignFile(file, dir_.path() + "\\Preis?.txt");
  ResetFile(file);
  // Error 2 is file not found. Reading it here also clears it, as the check in TearDown requires.
  EXPECT_EQ(IoResult(), 2);
  // The mode would otherwise carry over into whatever test runs next in this process.
  SetFileOpenMode(kOpenReadWriteExclusive);
}

TEST_F(Search, PackedTimeOfEntries) {
  const std::string name = dir_.Write("t", "");
  // Sets both the access and the modification time, then searches afresh, since an entry holds the
  // time found when it was read.
  const auto stamp = [&](std::time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
    return Entry(name).packed_time;
  };
  EXPECT_EQ(stamp(1078477507), PackDateTime({2004, 3, 5, 9, 5, 7}));
  // 86400 is 2 January 1970, before the packed range, so it is raised to the range's first second.
  // The year 2200 below is lowered to its last, where packing then halves 59 to 29.
  EXPECT_EQ(stamp(86400), PackDateTime({1980, 1, 1, 0, 0, 0}));
  EXPECT_EQ(stamp(7258118400), PackDateTime({2107, 12, 31, 23, 59, 59}));  // 2200
}

}  // namespace
}  // namespace morvane

/*
 * Checks the helpers that split, shorten and judge DOS-style path texts, and the fixed-size name
 * slots with their sort. Tables pin down exact results, while seeded random inputs test general
 * properties of shortening and compare the slot sort with std::sort. The seeds are constants, so a
 * failing round comes back on the next run. The tests share no state, but the one for
 * DirectoryOfPath reads the process's current directory and builds its expectation from it.
 */
#include <gtest/gtest.h>
#include <morvane/support/path_text.h>
#include <morvane/support/platform/names.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace morvane {
namespace {

// One path and the parts expected from it. The directory keeps its closing backslash and the
// extension keeps its dot, so name and extension can be joined without adding anything.
struct SplitCase {
  const char* path;
  const char* directory;
  const char* name;
  const char* extension;
};

TEST(PathTextTest, SplitsPathsIntoDirectoryNameAndExtension) {
  const SplitCase cases[] = {
      {"C:\\TOOLS\\ARCHIV.TAR.GZ", "C:\\TOOLS\\", "ARCHIV.TAR", ".GZ"},
      {".profile", "", "", ".profile"},
      {"C:\\DIR.X\\NAME", "C:\\DIR.X\\", "NAME", ""},  // a dot in a folder does not count
      {"C:\\", "C:\\", "", ""},
      {"C:NAME.TXT", "C:", "NAME", ".TXT"},
      {"C:/tools/x.exe", "C:\\tools\\", "x", ".exe"},  // "/" counts as "\"
      {"/usr/bin/", "\\usr\\bin\\", "", ""},
      {"file", "", "file", ""},
      {"file.", "", "file", "."},
      {"", "", "", ""},
      {"\\\\server\\share\\a.b", "\\\\server\\share\\", "a", ".b"},
      // The drive is the first character and ":", whatever stands before the ":".
      {"AB:x\\y.z", "A:x\\", "y", ".z"},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.path);
    PathParts parts = SplitPath(c.path);
    EXPECT_EQ(parts.directory, c.directory);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.extension, c.extension);
    // The single-part helpers run through the same table, so they can't drift away from SplitPath.
    // For the first case, "ARCHIV.TAR" and ".GZ" must join to "ARCHIV.TAR.GZ".
    EXPECT_EQ(NameOfPath(c.path), c.name);
    EXPECT_EQ(ExtensionOfPath(c.path), c.extension);
    EXPECT_EQ(FileNameOfPath(c.path), std::string(c.name) + c.extension);
  }
}

// The length decides, not the drive: a text of three characters or fewer stays whole, so "AB\"
// keeps its backslash just like "C:\", while the four characters of "ABC\" lose theirs.
TEST(PathTextTest, StripTrailingBackslashKeepsDriveRoots) {
  EXPECT_EQ(StripTrailingBackslash("C:\\TOOLS\\"), "C:\\TOOLS");
  EXPECT_EQ(StripTrailingBackslash("C:\\TOOLS"), "C:\\TOOLS");
  EXPECT_EQ(StripTrailingBackslash("C:\\"), "C:\\");
  EXPECT_EQ(StripTrailingBackslash("AB\\"), "AB\\");
  EXPECT_EQ(StripTrailingBackslash("ABC\\"), "ABC");
  EXPECT_EQ(StripTrailingBackslash("C:\\A\\\\"), "C:\\A\\");  // only one
  EXPECT_EQ(StripTrailingBackslash(""), "");
}

TEST(PathTextTest, DirectoryOfPathUsesTheFullPath) {
  const std::string current = CurrentDirectoryPath();
  // A root such as "C:\" already ends in a backslash, and a second one would make the expectation
  // wrong.
  const std::string with_separator = current.back() == '\\' ? current : current + "\\";
  EXPECT_EQ(DirectoryOfPath("X.EXE"), with_separator);
  EXPECT_EQ(DirectoryOfPath("C:\\TOOLS\\sub\\..\\X.EXE"), "C:\\TOOLS\\");
  EXPECT_EQ(DirectoryOfPath("/usr/./bin/ls"), "C:\\usr\\bin\\");
  EXPECT_EQ(DirectoryOfPath("C:\\"), "C:\\");
}

TEST(PathTextTest, ShortenPath) {
  const ShortText long_path = "C:\\Programme\\Werkzeuge\\Pruefung\\Daten\\Berichte\\datei.txt";
  ASSERT_EQ(long_path.size(), 56u);
  // A shortened path is "C:\.." (5 characters) plus the end of the original. Width 10 leaves 5
  // characters, "FGHIJ". Width 40 leaves 35, which would start with the last "e" of "Werkzeuge";
  // the result begins at the next backslash instead and is 39 long. Widths up to 7, or at least
  // the path's length, leave the path alone, so 8 is the smallest width that cuts.
  struct Case {
    const char* path;
    std::uint8_t width;
    const char* expected;
  } const cases[] = {
      {long_path.data(), 40, "C:\\..\\Pruefung\\Daten\\Berichte\\datei.txt"},
      {long_path.data(), 30, "C:\\..\\Daten\\Berichte\\datei.txt"},
      {long_path.data(), 20, "C:\\..ichte\\datei.txt"},
      {"C:\\ABCDEFGHIJ", 10, "C:\\..FGHIJ"},
      {"C:\\ABCDEFGHIJ", 7, "C:\\ABCDEFGHIJ"},
      {"C:\\ABCDEFGHIJ", 0, "C:\\ABCDEFGHIJ"},
      {"C:\\ABCDEFGHIJ", 13, "C:\\ABCDEFGHIJ"},
      {"C:\\ABCDEFGHIJ", 200, "C:\\ABCDEFGHIJ"},
      {"C:\\ABCDEFGHIJ", 8, "C:\\..HIJ"},
  };
  for (const Case& c : cases) {
    // The comparison is of pointers, not texts: it picks out the rows that borrow long_path's
    // buffer and uses that object directly.
    const ShortText path = c.path == long_path.data() ? long_path : ShortText(c.path);
    SCOPED_TRACE(std::string(path.view()) + " in " + std::to_string(c.width));
    const ShortText result = ShortenPath(path, c.width);
    EXPECT_EQ(result, c.expected);
  }
}

TEST(PathTextTest, ShortenPathNeverExceedsTheWidth) {
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    ShortText path = "C:\\";
    // Lengths run from 4 to 243, which stays within the 255 characters a ShortText can hold.
    const int length = 4 + static_cast<int>(random() % 240);
    while (path.size() < static_cast<std::size_t>(length))
      path += (random() % 6 == 0) ? '\\' : static_cast<char>('a' + random() % 26);
    const auto width = static_cast<std::uint8_t>(random() % 256);
    const ShortText result = ShortenPath(path, width);
    // For widths up to 7 the path comes back whole even when it is longer than the width, so the
    // limit is only checked in the other branch.
    if (width <= 7 || width >= path.size()) {
      EXPECT_EQ(result, path);
    } else {
      // Not an equality, because a cut moved forward to a backslash gives a result shorter than
      // the width.
      EXPECT_LE(result.size(), width);
      EXPECT_EQ(result.view().substr(0, 5), "C:\\..");
      EXPECT_TRUE(path.view().ends_with(result.view().substr(5)));
    }
  }
}

// Blanks are dropped before anything is counted, so "   " fails like "". What remains may have at
// most 12 characters, and at most 9 before the first dot or without one: "ABCDEFGH.TXT" just fits,
// "ABCDEFGHI.TX" has its dot at position 10 and fails.
TEST(PathTextTest, IsDosName) {
  struct Case {
    const char* text;
    bool expected;
  } const cases[] = {
      {"README.TXT", true},
      {"autoexec.bat", true},
      {"FILE1.TXT", false},  // digit
      {"ABCDEFGHI", true},   // nine letters without a dot
      {"ABCDEFGHIJ", false},
      {"", false},
      {"   ", false},
      {"A B.TXT", true},       // the blank goes first
      {"ABCDEFGH.TXT", true},  // the dot at position 9
      {"ABCDEFGHI.TX", false},
      {"ABCDEFGHIJ.T", false},   // the dot at position 11
      {"ABCDEFGH.TXTX", false},  // 13 characters
      {"A.B.C", true},           // dots are not counted
      {".", true},
      {"MY-FILE", false},
      {"MY_FILE", true},
      {"GR\x81N", true},  // bytes from 127 up pass
      {"A$", false},
      {"A\tB", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsDosName(c.text), c.expected);
  }
}

TEST(PathTextTest, NameSlotsHoldSeventyCharacters) {
  const NameSlot slot = MakeNameSlot(std::string(100, 'x'));
  EXPECT_EQ(NameSlotText(slot), std::string(70, 'x'));
  // Only the length byte is set, so the check looks at the size of the text and not at its
  // characters.
  NameSlot broken;
  broken.length = 200;  // a length byte out of range reads as 70
  EXPECT_EQ(NameSlotText(broken).size(), 70u);
}

// Copies the texts out as strings, so a list taken before a sort is unaffected when the slots are
// reordered.
std::vector<std::string> SlotTexts(const std::vector<NameSlot>& slots) {
  std::vector<std::string> texts;
  for (const NameSlot& slot : slots) texts.emplace_back(NameSlotText(slot));
  return texts;
}

TEST(PathTextTest, SortNameListMatchesByteOrder) {
  std::mt19937 random(42);
  // Few distinct characters make equal texts and shared prefixes common.
  const std::string alphabet = "aZz\x81\x8E 0~\xFF";
  for (int round = 0; round < 300; ++round) {
    const std::size_t count = 1 + random() % 200;
    std::vector<NameSlot> slots;
    for (std::size_t k = 0; k < count; ++k) {
      std::string text;
      // About one text in eight fills the slot's 70 characters; the rest have 0 to 5, so empty
      // texts occur too.
      const std::size_t length = random() % 8 == 0 ? 70 : random() % 6;
      for (std::size_t n = 0; n < length; ++n) text += alphabet[random() % alphabet.size()];
      slots.push_back(MakeNameSlot(text));
    }
    std::vector<std::string> expected = SlotTexts(slots);
    // std::string compares char_traits<char>, which orders as unsigned bytes.
    std::sort(expected.begin(), expected.end());
    // The upper bound is the index of the last element, not a count, hence count - 1.
    SortNameList(slots, 0, static_cast<std::int16_t>(count - 1));
    ASSERT_EQ(SlotTexts(slots), expected);
  }
}

// "Z" (0x5A) sorts before "a" (0x61), and "app" before "apple" as its prefix. \x84 comes last only
// when bytes compare as unsigned; as a signed char it would be negative and come first.
TEST(PathTextTest, SortNameListOrdersCaseAndUmlautsByByte) {
  std::vector<NameSlot> slots = {MakeNameSlot("apple"), MakeNameSlot("\x84pfel"),
                                 MakeNameSlot("Zebra"), MakeNameSlot("app")};
  SortNameList(slots, 0, 3);
  EXPECT_EQ(SlotTexts(slots), (std::vector<std::string>{"Zebra", "app", "apple", "\x84pfel"}));
}

TEST(PathTextTest, SortNameListSortsOnlyTheRange) {
  std::vector<NameSlot> slots = {MakeNameSlot("d"), MakeNameSlot("c"), MakeNameSlot("b"),
                                 MakeNameSlot("a")};
  // Both bounds belong to the range: "c" and "b" at 1 and 2 change places, while "d" and "a"
  // outside it stay put.
  SortNameList(slots, 1, 2);
  EXPECT_EQ(SlotTexts(slots), (std::vector<std::string>{"d", "b", "c", "a"}));
  SortNameList(slots, 2, 2);  // lo = hi
  SortNameList(slots, 3, 0);  // lo > hi
  EXPECT_EQ(SlotTexts(slots), (std::vector<std::string>{"d", "b", "c", "a"}));
  // A range reaching past the list is clipped to it.
  SortNameList(slots, -5, 300);
  EXPECT_EQ(SlotTexts(slots), (std::vector<std::string>{"a", "b", "c", "d"}));
  std::vector<NameSlot> none;
  // With no elements, clipping leaves nothing to sort, and the call must return without touching a
  // slot.
  SortNameList(none, 0, 10);
}

TEST(PathTextTest, SortNameListHandlesSortedAndReversedLists) {
  std::vector<NameSlot> slots;
  // 32767 slots make 32766 the last index, close to the top of the 16-bit bounds. The numbers fall
  // from 32767 to 1, so the first sort gets a fully reversed list.
  for (int k = 0; k < 32767; ++k) {
    char text[8];
    // Padding with zeros to six digits makes byte order equal numeric order; without it "10" would
    // sort before "9".
    std::snprintf(text, sizeof text, "%06d", 32767 - k);
    slots.push_back(MakeNameSlot(text));
  }
  SortNameList(slots, 0, 32766);
  EXPECT_TRUE(std::is_sorted(slots.begin(), slots.end(), [](const NameSlot& a, const NameSlot& b) {
    return NameSlotText(a) < NameSlotText(b);
  }));
  // The second call gets a list already in order, the other extreme that can make a simple
  // quicksort slow or deeply recursive.
  SortNameList(slots, 0, 32766);
  EXPECT_EQ(NameSlotText(slots.front()), "000001");
  EXPECT_EQ(NameSlotText(slots.back()), "032767");
}

}  // namespace
}  // namespace morvane

#pragma once
// Path and name texts: taking a path apart, the directory of a path in its full
// form, shortening a long path for display, a plausibility test for 8.3 names
// made of letters, and sorting a list of names. Paths use "\" as separator ("/"
// counts as "\") and may begin with a drive letter and ":".
#include <morvane/strutil/short_text.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace morvane {

// A path divided into directory, name and extension ("C:\TOOLS\ARCHIV.TAR.GZ":
// "C:\TOOLS\", "ARCHIV.TAR", ".GZ"). The directory keeps its trailing "\"; every
// "/" has become "\".
struct PathParts {
  ShortText directory;
  ShortText name;
  ShortText extension;
};
PathParts SplitPath(const ShortText& path);

ShortText NameOfPath(const ShortText& path);
ShortText ExtensionOfPath(const ShortText& path);  // with its "."
ShortText FileNameOfPath(const ShortText& path);   // name and extension
// The directory part of the path's full form ("X.EXE" in C:\WORK gives
// "C:\WORK\"); the current directory when that part is empty.
ShortText DirectoryOfPath(const ShortText& path);
// Drops one trailing "\" from paths of four or more characters ("C:\" stays).
ShortText StripTrailingBackslash(const ShortText& path);
// At most `width` characters: the first three characters, "..", and the end of
// the path, cut at a folder boundary where one lies close enough. Unchanged when
// the path fits or the width is 7 or less.
ShortText ShortenPath(const ShortText& path, std::uint8_t width);
// True when the text, upper-cased and without blanks, can serve as a short 8.3
// name: 1 to 12 characters, a first "." no later than position 9 (no more than
// 9 characters without one), and nothing below "A" except ".".
bool IsDosName(const ShortText& text);

// One slot of a name list: a counted text of at most 70 characters (71 bytes).
struct NameSlot {
  static constexpr std::size_t kMaxLength = 70;
  std::uint8_t length = 0;
  std::array<char, kMaxLength> chars{};
};
static_assert(sizeof(NameSlot) == 71);

// A slot holding the text's first 70 characters.
NameSlot MakeNameSlot(std::string_view text);
// The slot's text (a length byte above 70 counts as 70).
std::string_view NameSlotText(const NameSlot& slot);

// Sorts the slots lo..hi (both included) ascending by unsigned bytes, a prefix
// before the longer text. A range reaching outside the list is clipped to it;
// lo >= hi changes nothing.
void SortNameList(std::span<NameSlot> list, std::int16_t lo, std::int16_t hi);

}  // namespace morvane

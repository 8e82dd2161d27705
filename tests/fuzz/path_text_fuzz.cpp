// Path and name texts: the path grammar's file name holds no separator and
// follows a separator or the drive by either drive rule, a split path puts its
// pieces back together, the parts agree with the split, shortening stays within
// its width and keeps the path's head and end, the 8.3 test ignores case and
// blanks, and sorting a name list sorts exactly the range asked for.
#include <morvane/strutil/strutil.h>
#include <morvane/support/path_text.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/path_grammar.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_check.h"

namespace {

using namespace morvane;
using fuzz::Contains;

void CheckGrammar(std::string_view path) {
  for (const DriveRule rule : {DriveRule::kSecondPlace, DriveRule::kFirstColon}) {
    const std::size_t drive_end = DriveEnd(path, rule);
    const std::size_t name_start = FileNameStart(path, rule);
    FUZZ_CHECK(drive_end <= path.size() && name_start <= path.size());
    FUZZ_CHECK(drive_end == 0 || path[drive_end - 1] == ':');
    FUZZ_CHECK(!HasPathSeparator(path.substr(name_start)));
    // The directory part ends in its last separator or the drive's ":".
    FUZZ_CHECK(name_start == 0 || IsPathSeparator(path[name_start - 1]) || name_start == drive_end);
    // Only the first-colon rule lets a drive end behind the last separator.
    if (rule == DriveRule::kFirstColon) FUZZ_CHECK(name_start >= drive_end);
  }
  // The host's rule: a path with a separator names what follows the last one.
  const std::size_t host_start = FileNameStart(path, DriveRule::kSecondPlace);
  FUZZ_CHECK(HasPathSeparator(path) == (host_start > 0 && IsPathSeparator(path[host_start - 1])));
  // Without a ":" the rules cannot differ.
  if (!Contains(path, ':')) FUZZ_CHECK(host_start == FileNameStart(path, DriveRule::kFirstColon));
}

void CheckSplit(const ShortText& path) {
  std::string text = path.str();
  std::replace(text.begin(), text.end(), '/', '\\');
  const PathParts parts = SplitPath(path);
  std::string drive;
  std::string_view rest = text;
  if (const std::size_t colon = text.find(':'); colon != std::string::npos) {
    // The drive: the first character and ":", whatever stood before the ":".
    drive = {text[0], ':'};
    rest.remove_prefix(colon + 1);
  }
  const std::size_t slash = rest.rfind('\\');
  const std::string_view folders = slash == std::string_view::npos ? "" : rest.substr(0, slash + 1);
  // Put together again; with a drive of ":" (a text that begins with it) the
  // directory can grow one past 255 and is cut there, as every text is.
  FUZZ_CHECK(parts.directory == ShortText(drive + std::string(folders)));
  FUZZ_CHECK(parts.name + parts.extension == rest.substr(folders.size()));
  FUZZ_CHECK(!Contains(parts.name, '\\') && !Contains(parts.extension, '\\'));
  if (parts.extension.empty())
    FUZZ_CHECK(!Contains(parts.name, '.'));
  else
    FUZZ_CHECK(parts.extension[0] == '.' && !Contains(parts.extension.view().substr(1), '.'));

  FUZZ_CHECK(NameOfPath(path) == parts.name);
  FUZZ_CHECK(ExtensionOfPath(path) == parts.extension);
  FUZZ_CHECK(FileNameOfPath(path) == parts.name + parts.extension);
}

void CheckStripAndShorten(const ShortText& path, std::uint8_t width) {
  const ShortText stripped = StripTrailingBackslash(path);
  if (path.size() >= 4 && path[path.size() - 1] == '\\')
    FUZZ_CHECK(stripped.str() + "\\" == path.view());
  else
    FUZZ_CHECK(stripped == path);

  const ShortText shortened = ShortenPath(path, width);
  if (width >= path.size() || width <= 7) {
    FUZZ_CHECK(shortened == path);
    return;
  }
  FUZZ_CHECK(shortened.size() <= width);
  FUZZ_CHECK(shortened.view().substr(0, 5) == std::string(path.view().substr(0, 3)) + "..");
  const std::string_view tail = shortened.view().substr(5);
  FUZZ_CHECK(path.view().ends_with(tail));
  // Full width, unless the tail was cut at a folder boundary.
  FUZZ_CHECK(shortened.size() == width || (!tail.empty() && tail[0] == '\\'));
}

void CheckDosName(const ShortText& text) {
  const bool answer = IsDosName(text);
  FUZZ_CHECK(IsDosName(UpperText(text)) == answer);
  FUZZ_CHECK(IsDosName(LowerText(text)) == answer);
  const ShortText name = RemoveBlanks(text);
  FUZZ_CHECK(IsDosName(name) == answer);
  const std::size_t dot = name.view().find('.');
  const bool plain = std::all_of(name.view().begin(), name.view().end(), [](char c) {
    return c == '.' || static_cast<unsigned char>(c) >= 'A';
  });
  const bool fits = !name.empty() && name.size() <= 12 &&
                    (dot == std::string_view::npos ? name.size() <= 9 : dot < 9);
  FUZZ_CHECK(answer == (plain && fits));
}

void CheckSort(FuzzedDataProvider& input) {
  std::vector<NameSlot> list(input.ConsumeIntegralInRange<std::size_t>(0, 40));
  for (NameSlot& slot : list) {
    slot = MakeNameSlot(input.ConsumeRandomLengthString(80));
    // Now and then a length byte beyond 70, as a list read from elsewhere holds.
    if (input.ConsumeIntegralInRange<int>(0, 15) == 0)
      slot.length = input.ConsumeIntegral<std::uint8_t>();
  }
  const auto lo = input.ConsumeIntegralInRange<std::int16_t>(-3, 45);
  const auto hi = input.ConsumeIntegralInRange<std::int16_t>(-3, 45);
  const std::vector<NameSlot> before = list;
  SortNameList(list, lo, hi);

  const int first = std::max<int>(lo, 0);
  const int last = std::min<int>(hi, static_cast<int>(list.size()) - 1);
  std::vector<std::string> sorted_before, sorted_after;
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (i < first || i > last) {
      FUZZ_CHECK(list[k].length == before[k].length && list[k].chars == before[k].chars);
      continue;
    }
    sorted_before.emplace_back(NameSlotText(before[k]));
    sorted_after.emplace_back(NameSlotText(list[k]));
    // char_traits<char> compares as unsigned bytes, a prefix first.
    if (i > first) FUZZ_CHECK(NameSlotText(list[k - 1]) <= NameSlotText(list[k]));
  }
  std::sort(sorted_before.begin(), sorted_before.end());
  std::sort(sorted_after.begin(), sorted_after.end());
  FUZZ_CHECK(sorted_after == sorted_before);  // the same names, none lost or doubled
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const ShortText path = fuzz::ConsumeShortText(input);
  CheckGrammar(path.view());
  CheckSplit(path);
  CheckStripAndShorten(path, input.ConsumeIntegral<std::uint8_t>());
  CheckDosName(path);
  // The directory in full form: a folder ending in "\", or the current one; or
  // a text cut at 255 (a name on the drive ":" keeps its "::" and grows by two).
  const ShortText directory = DirectoryOfPath(path);
  FUZZ_CHECK(directory.view().ends_with('\\') || directory == CurrentDirectoryPath() ||
             directory.size() == ShortText::kMaxLength);
  CheckSort(input);
  return 0;
}

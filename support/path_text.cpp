/*
 * Takes paths apart, shortens them and tests and sorts names, without touching stored state. The
 * functions giving one part of a path all go through SplitPath and pick from its result;
 * DirectoryOfPath first expands the path to its full form. For sorting, texts are packed into
 * fixed-size slots, which SortRange swaps in place within the caller's span, reading them through
 * NameSlotText.
 */
#include <morvane/strutil/strutil.h>
#include <morvane/support/path_text.h>
#include <morvane/support/platform/names.h>

#include <algorithm>
#include <string>

namespace morvane {

PathParts SplitPath(const ShortText& path) {
  ShortText text = path;
  std::replace(text.data(), text.data() + text.size(), '/', '\\');
  // The view and the bounds refer to the local copy, so the copy must not change from here on; the
  // parts take their own copies.
  const std::string_view view = text.view();
  const FileNameBounds bounds = LocateFileName(view);

  PathParts parts;
  // A drive: the text's first character and ":", whatever stands before the
  // first ":".
  if (bounds.after_drive > 0) parts.directory.Append(view[0]).Append(':');
  parts.directory.Append(view.substr(bounds.after_drive, bounds.name_start - bounds.after_drive));
  parts.name =
      ShortText(view.substr(bounds.name_start, bounds.extension_start - bounds.name_start));
  parts.extension = ShortText(view.substr(bounds.extension_start));
  return parts;
}

ShortText NameOfPath(const ShortText& path) {
  return SplitPath(path).name;
}

ShortText ExtensionOfPath(const ShortText& path) {
  return SplitPath(path).extension;
}

ShortText FileNameOfPath(const ShortText& path) {
  PathParts parts = SplitPath(path);
  return parts.name + parts.extension;
}

ShortText DirectoryOfPath(const ShortText& path) {
  ShortText directory = SplitPath(ShortText(FullPathName(path.view()))).directory;
  if (directory.empty()) return ShortText(CurrentDirectoryPath());
  return directory;
}

ShortText StripTrailingBackslash(const ShortText& path) {
  ShortText result = path;
  if (result.size() >= 4 && result[result.size() - 1] == '\\') result.Truncate(result.size() - 1);
  return result;
}

ShortText ShortenPath(const ShortText& path, std::uint8_t width) {
  const std::size_t length = path.size();
  if (width >= length || width <= 7) return path;
  const std::string_view text = path.view();

  // The guard above keeps the width at 8 or more, so these subtractions cannot wrap. Width 40
  // starts with a tail of 36 characters: a "\" at index 5 leaves 31 and a result of 36, while
  // without a cut the tail becomes 35 and the result exactly 40.
  std::string_view tail = text.substr(length - (width - 4));
  // A long tail is cut at its first folder boundary when that lies near its start.
  if (tail.size() >= 32) {
    std::size_t slash = tail.find('\\');
    if (slash != std::string_view::npos && slash >= 1 && slash <= 15) tail.remove_prefix(slash);
  }
  // Nothing cut: one character less, to make room for the "..".
  if (tail.size() > static_cast<std::size_t>(width - 5)) tail = text.substr(length - (width - 5));

  return ShortText(text.substr(0, 3)) + ".." + tail;
}

bool IsDosName(const ShortText& text) {
  const ShortText name = RemoveBlanks(UpperText(text));
  if (name.empty() || name.size() > 12) return false;
  const std::size_t dot = name.view().find('.');
  // The index counts from 0: in "ABCDEFGH.TXT" it is 8, position 9, which just passes.
  if (dot == std::string_view::npos ? name.size() > 9 : dot + 1 > 9) return false;
  // Digits lie below "A", so "FILE1.TXT" fails; bytes from 128 up pass because the comparison is
  // unsigned.
  return std::all_of(name.view().begin(), name.view().end(),
                     [](char c) { return c == '.' || static_cast<unsigned char>(c) >= 'A'; });
}

NameSlot MakeNameSlot(std::string_view text) {
  NameSlot slot;
  slot.length = static_cast<std::uint8_t>(std::min(text.size(), NameSlot::kMaxLength));
  std::copy_n(text.begin(), slot.length, slot.chars.begin());
  return slot;
}

std::string_view NameSlotText(const NameSlot& slot) {
  return std::string_view(slot.chars.data(),
                          std::min<std::size_t>(slot.length, NameSlot::kMaxLength));
}

namespace {

// Unsigned byte order, a prefix before the longer text.
bool SortsBefore(const NameSlot& a, const NameSlot& b) {
  std::string_view x = NameSlotText(a);
  std::string_view y = NameSlotText(b);
  const std::size_t common = std::min(x.size(), y.size());
  for (std::size_t k = 0; k < common; ++k) {
    const auto cx = static_cast<unsigned char>(x[k]);
    const auto cy = static_cast<unsigned char>(y[k]);
    if (cx != cy) return cx < cy;
  }
  // Equal texts give false, which stops both scans of SortRange at a slot equal to the pivot.
  return x.size() < y.size();
}

// Quicksort with the middle slot as pivot. The smaller part is sorted by
// recursion and the larger one by the loop, so the depth stays logarithmic.
void SortRange(std::span<NameSlot> list, int lo, int hi) {
  while (lo < hi) {
    int i = lo;
    int j = hi;
    // A copy, because the swaps below may move the middle slot.
    const NameSlot pivot = list[static_cast<std::size_t>((lo + hi) / 2)];
    do {
      while (SortsBefore(list[static_cast<std::size_t>(i)], pivot)) ++i;
      while (SortsBefore(pivot, list[static_cast<std::size_t>(j)])) --j;
      // Equal indices count too: the slot is swapped with itself and both indices step past it, so
      // the loop ends. Afterwards lo..j holds nothing above the pivot and i..hi nothing below it.
      // The indices are signed because j can reach -1.
      if (i <= j) {
        std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - lo < hi - i) {
      SortRange(list, lo, j);
      lo = i;
    } else {
      SortRange(list, i, hi);
      hi = j;
    }
  }
}

}  // namespace

void SortNameList(std::span<NameSlot> list, std::int16_t lo, std::int16_t hi) {
  if (list.empty()) return;
  // For five slots, -3..100 becomes 0..4; a range wholly outside ends with first above last, and
  // SortRange does nothing.
  const int first = std::max<int>(lo, 0);
  const int last = std::min<int>(hi, static_cast<int>(list.size()) - 1);
  SortRange(list, first, last);
}

}  // namespace morvane

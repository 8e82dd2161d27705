// Taking parts of texts, trimming, padding, centring, cleaning and wrapping.
#include <morvane/strutil/trimming.h>

#include <cstdint>
#include <string_view>

namespace morvane {
namespace {

// Cuts, pads and cleans short texts, mostly by taking a view of the argument and building a new
// text from part of it. The justifying and centring functions trim first and then pad, and a text
// too long for its width keeps its left part. TakeWrappedLine and StripToPlainAscii instead change
// the caller's text. Widths and counts are bytes.
constexpr char kBlank = ' ';
constexpr char kTab = '\t';
constexpr char kHardBlank = static_cast<char>(0xFF);  // non-breaking space in CP437

// Trimming at the front treats a tab as text; at the end as white space.
bool IsLeadingSpace(char c) {
  return c == kBlank || c == kHardBlank;
}
bool IsTrailingSpace(char c) {
  return c == kBlank || c == kTab || c == kHardBlank;
}

}  // namespace

ShortText LeftText(const ShortText& text, std::uint8_t n) {
  return ShortText(text.view().substr(0, n));
}

ShortText RightText(const ShortText& text, std::uint8_t n) {
  // Must come first: the unsigned subtraction below would wrap for a larger n.
  if (n >= text.size()) return text;
  return ShortText(text.view().substr(text.size() - n));
}

ShortText MidText(const ShortText& text, std::uint8_t position, std::uint8_t count) {
  // Positions count from 1, and 0 acts as 1: position 2, count 3 of "ABCDE" gives "BCD".
  std::size_t start = position == 0 ? 0 : position - 1u;
  // substr throws when the start lies beyond the end, so such positions return an empty text here.
  if (start >= text.size()) return ShortText();
  return ShortText(text.view().substr(start, count));
}

ShortText TrimLeft(const ShortText& text) {
  std::string_view view = text.view();
  std::size_t first = 0;
  while (first < view.size() && IsLeadingSpace(view[first])) ++first;
  return ShortText(view.substr(first));
}

ShortText TrimRight(const ShortText& text) {
  std::string_view view = text.view();
  std::size_t end = view.size();
  while (end > 0 && IsTrailingSpace(view[end - 1])) --end;
  return ShortText(view.substr(0, end));
}

ShortText PadLeft(const ShortText& text, std::uint8_t width) {
  if (text.size() >= width) return LeftText(text, width);
  return ShortText(width - text.size(), kBlank) + text;
}

ShortText PadRight(const ShortText& text, std::uint8_t width) {
  if (text.size() >= width) return LeftText(text, width);
  return text + ShortText(width - text.size(), kBlank);
}

ShortText LeftJustify(const ShortText& text, std::uint8_t width) {
  return PadRight(TrimLeft(text), width);
}

ShortText RightJustify(const ShortText& text, std::uint8_t width) {
  // Leading blanks stay and count towards the width; "ABCDE" in width 3 gives "ABC", not "CDE".
  return PadLeft(TrimRight(text), width);
}

ShortText CenterText(const ShortText& text, std::uint8_t width) {
  ShortText trimmed = TrimRight(TrimLeft(text));
  if (trimmed.size() >= width) return LeftText(trimmed, width);
  // "AB" in width 5 has 3 to spare: 1 blank left, 2 right.
  std::size_t spare = width - trimmed.size();
  std::size_t left = spare / 2;  // an odd blank goes to the right
  return ShortText(left, kBlank) + trimmed + ShortText(spare - left, kBlank);
}

ShortText TextBefore(const ShortText& text, char c) {
  std::string_view view = text.view();
  // Without c, find gives npos and substr takes the whole text.
  return ShortText(view.substr(0, view.find(c)));
}

bool IsLettersOnly(const ShortText& text) {
  if (text.empty()) return false;
  for (char c : text.view()) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && c != '.' && c != ':') return false;
  }
  return true;
}

std::uint16_t FieldCount(const ShortText& text, char separator) {
  if (text.empty()) return 0;
  // Separators plus one, so empty fields count: "A;;B" has 3.
  std::uint16_t count = 1;
  for (char c : text.view()) count = static_cast<std::uint16_t>(count + (c == separator));
  return count;
}

ShortText CleanText(const ShortText& text, std::uint8_t max_length) {
  ShortText clean = TextBefore(text, '\0');
  for (std::size_t i = 0; i < clean.size(); ++i) {
    if (clean[i] == kTab || clean[i] == kHardBlank) clean[i] = kBlank;
  }
  std::string_view view = clean.view();
  std::size_t end = view.find_last_not_of(kBlank);
  if (end == std::string_view::npos) return ShortText();
  std::size_t first = view.find_first_not_of(kBlank);
  // The cut follows the trimming, so it can leave a blank at the end: "AB CD" cut to 3 is "AB ".
  return ShortText(view.substr(first, end + 1 - first).substr(0, max_length));
}

ShortText RepeatChar(char c, std::uint8_t n) {
  return ShortText(n, c);
}

ShortText TakeWrappedLine(ShortText& text, std::uint8_t width) {
  if (text.size() <= width) {
    ShortText line = text;
    text.Clear();
    return line;
  }
  // Only the first `width` characters are candidates for the break.
  std::size_t blank = text.view().substr(0, width).rfind(kBlank);
  // The blank stays on the line: "AB CD EF" in width 4 gives "AB " and leaves "CD EF". Without a
  // blank the word is split at width. Width 0 takes nothing from a non-empty text, so a loop needs
  // at least 1.
  std::size_t line_length = blank == std::string_view::npos ? width : blank + 1;
  // Copied out before text is overwritten below.
  ShortText line(text.view().substr(0, line_length));
  text = ShortText(text.view().substr(line_length));
  return line;
}

ShortText RemoveBlanks(const ShortText& text) {
  ShortText result;
  for (char c : text.view()) {
    if (c != kBlank) result += c;
  }
  return result;
}

void StripToPlainAscii(ShortText& text) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    // Compacts in place: kept never passes i, so no unread byte is overwritten. Byte 127 stays,
    // colons go.
    if (byte >= 32 && byte <= 127 && byte != ':') text[kept++] = text[i];
  }
  text.SetLength(kept);
}

}  // namespace morvane

/*
 * Converts text between CP437, UTF-8 and UTF-16, and quotes arguments for a command line. Both
 * conversions out of UTF-16 read through NextWide, which joins surrogate pairs; UTF-8 beyond ASCII
 * is written through AppendWide, which splits them again. Malformed input does not stop a
 * conversion: it turns into a replacement and reading goes on behind it.
 */
#include "wide_text.h"

#include <morvane/support/platform/cp437.h>

namespace morvane {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Appends one code point as UTF-16.
void AppendWide(std::wstring& wide, char32_t code_point) {
  // Taking 0x10000 off leaves 20 bits, ten for each half: U+1F600 leaves 0xF600 and gives 0xD83D,
  // 0xDE00.
  if (code_point >= 0x10000) {
    code_point -= 0x10000;
    wide += static_cast<wchar_t>(0xD800 + (code_point >> 10));
    wide += static_cast<wchar_t>(0xDC00 + (code_point & 0x3FF));
  } else {
    wide += static_cast<wchar_t>(code_point);
  }
}

// Reads one code point of UTF-16 at position, advancing it; a lone surrogate
// reads as the replacement character.
char32_t NextWide(std::wstring_view wide, std::size_t& position) {
  const char32_t first = static_cast<char16_t>(wide[position++]);
  if (first < 0xD800 || first > 0xDFFF) return first;
  if (first <= 0xDBFF && position < wide.size()) {
    const char32_t second = static_cast<char16_t>(wide[position]);
    if (second >= 0xDC00 && second <= 0xDFFF) {
      // Only a matching second half is consumed; anything else is left for the next call to read
      // on its own.
      ++position;
      return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }
  }
  return kReplacement;
}

}  // namespace

std::wstring WideFromCp437(std::string_view cp437) {
  std::wstring wide;
  wide.reserve(cp437.size());
  for (const char c : cp437) {
    // A plain char may be negative from 0x80 up, hence the unsigned byte.
    const auto byte = static_cast<std::uint8_t>(c);
    wide += static_cast<wchar_t>(byte < 0x80 ? char32_t{byte} : Cp437DisplayCodePoint(byte));
  }
  return wide;
}

std::string Cp437FromWide(std::wstring_view wide) {
  std::string cp437;
  cp437.reserve(wide.size());
  for (std::size_t position = 0; position < wide.size();) {
    const char32_t code_point = NextWide(wide, position);
    if (code_point < 0x80) {
      cp437 += static_cast<char>(code_point);
      continue;
    }
    // Zero stands for "not in CP437"; a real NUL has already left through the branch above.
    const std::uint8_t byte = Cp437FromCodePoint(code_point);
    cp437 += byte != 0 ? static_cast<char>(byte) : '?';
  }
  return cp437;
}

std::wstring WideFromUtf8(std::string_view utf8) {
  std::wstring wide;
  wide.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    if (lead < 0x80) {
      wide += static_cast<wchar_t>(lead);
      ++i;
      continue;
    }
    std::size_t extra = 0;
    char32_t code_point = 0;
    // The least value a sequence of this length may carry. It rejects overlong forms such as C0
    // 80, which decodes to 0 where 0x80 is the minimum.
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, code_point = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, code_point = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, code_point = lead & 0x07, smallest = 0x10000;
    } else {
      AppendWide(wide, kReplacement);
      ++i;
      continue;
    }
    std::size_t next = i + 1;
    // Stops at the first byte that is no continuation, so E2 82 41 gives one replacement and the
    // 41 is still read as "A".
    while (next < utf8.size() && next - i <= extra &&
           (static_cast<std::uint8_t>(utf8[next]) & 0xC0) == 0x80) {
      code_point = (code_point << 6) | (static_cast<std::uint8_t>(utf8[next]) & 0x3F);
      ++next;
    }
    const bool whole = next - i - 1 == extra;
    const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    AppendWide(wide, whole && code_point >= smallest && code_point <= 0x10FFFF && !surrogate
                         ? code_point
                         : kReplacement);
    i = next;
  }
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  std::string utf8;
  utf8.reserve(wide.size());
  for (std::size_t position = 0; position < wide.size();) {
    const char32_t c = NextWide(wide, position);
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (c >> 18));
      utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

void AppendQuotedArgument(std::wstring& line, std::wstring_view argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // A run of n backslashes before a quote becomes 2n + 1, the last one escaping the quote: one
    // gives three. Before other characters the run is written unchanged.
    if (c == L'"') backslashes = backslashes * 2 + 1;
    line.append(backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  // The closing quote follows this run, so it is doubled; otherwise an argument ending in a
  // backslash would turn that quote into a literal one.
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

}  // namespace morvane

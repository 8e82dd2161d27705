// Every text operation with the properties it has, on texts and numbers of any
// value: lengths, what a result is made of, round trips (digram packing,
// scrambling, PositionXor twice, numbers written and read back in any base,
// Roman numerals, hexadecimal, the code page conversion) and agreement with a
// plainer statement of the same rule.
#include <morvane/strutil/strutil.h>
#include <morvane/support/scramble.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/roman_reading.h"
#include "fuzz_check.h"

namespace {

using namespace morvane;
using fuzz::Contains;

constexpr char kBlank = ' ';
constexpr char kTab = '\t';
// Compared as a char, so the test works whether char is signed or not. The trims treat this byte
// as a blank.
constexpr char kHardBlank = '\xFF';

// Empty text gives true, so a caller that needs at least one character has to test the size as
// well.
bool AllOf(std::string_view text, auto predicate) {
  return std::all_of(text.begin(), text.end(), predicate);
}

// The 64-bit parameter takes both the signed 32-bit and the unsigned 16-bit values below without
// changing them.
std::string Decimal(std::int64_t value) {
  return std::to_string(value);
}

std::string Filtered(std::string_view text, auto keep) {
  std::string out;
  for (char c : text)
    if (keep(c)) out += c;
  return out;
}

// Lower-case digits are refused on purpose: the hexadecimal texts must come out in capitals, which
// std::isxdigit would not show.
bool IsHexDigitUpper(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The 255-byte rule: construction and appending keep the first 255 bytes.
void CheckShortText(const ShortText& text, const ShortText& other, char c) {
  // std::string has no 255-byte limit, so the uncut result exists to compare with. Texts of 200
  // and 100 bytes must give the 200 and the first 55 of the other.
  const std::string joined = text.str() + other.str();
  FUZZ_CHECK((text + other) == std::string_view(joined).substr(0, 255));
  FUZZ_CHECK(ShortText(joined + joined) == std::string_view(joined + joined).substr(0, 255));
  FUZZ_CHECK((text + c).size() == std::min<std::size_t>(text.size() + 1, 255));
  ShortText cut = text;
  // The new length may exceed the text's own. substr clamps its count, so such a Truncate is
  // expected to leave the text as it is.
  cut.Truncate(other.size());
  FUZZ_CHECK(cut == text.view().substr(0, other.size()));
}

void CheckHex(FuzzedDataProvider& input) {
  const auto value = input.ConsumeIntegral<std::uint32_t>();
  const auto digits = input.ConsumeIntegral<std::uint8_t>();
  const ShortText hex = HexText(value, digits);
  FUZZ_CHECK(hex.size() == digits && AllOf(hex, IsHexDigitUpper));
  // Eight digits show all 32 bits, and the early choice keeps the shift below 64, where it would
  // be undefined. For 0x1234 and two digits the mask is 0xFF and 0x34 is left.
  const std::uint64_t shown = digits >= 8 ? value : value & ((1ull << (4 * digits)) - 1);
  if (digits > 0) FUZZ_CHECK(std::strtoull(hex.str().c_str(), nullptr, 16) == shown);

  const ShortText seg_ofs = SegOfsText(value);
  // Four digits, the colon and four digits: 0x12345678 reads "1234:5678".
  FUZZ_CHECK(seg_ofs.size() == 9 && seg_ofs[4] == ':');
  FUZZ_CHECK(seg_ofs == HexText(value >> 16, 4) + ":" + HexText(value & 0xFFFF, 4));
  FUZZ_CHECK(AddressText(reinterpret_cast<const void*>(std::uintptr_t{value})) == seg_ofs);

  const ShortText bare = HexTextNoZeros(value);
  FUZZ_CHECK(!bare.empty() && bare.size() <= 8 && AllOf(bare, IsHexDigitUpper));
  // Zero is the one value whose text may start with "0"; it must still show that single digit and
  // not become empty.
  FUZZ_CHECK(bare[0] != '0' || bare == "0");
  FUZZ_CHECK(std::strtoul(bare.str().c_str(), nullptr, 16) == value);
}

void CheckCase(const ShortText& text) {
  const ShortText upper = UpperText(text);
  const ShortText lower = LowerText(text);
  FUZZ_CHECK(upper.size() == text.size() && lower.size() == text.size());
  FUZZ_CHECK(UpperText(upper) == upper && LowerText(lower) == lower);
  // Going through the other case first must not change the result, so each letter's two forms have
  // to map to each other.
  FUZZ_CHECK(UpperText(lower) == upper && LowerText(upper) == lower);
  for (std::size_t i = 0; i < text.size(); ++i) {
    FUZZ_CHECK(upper[i] == UpCaseChar(text[i]) && lower[i] == LowCaseChar(text[i]));
    // Only letters and the three umlauts change.
    if (upper[i] != text[i] || lower[i] != text[i])
      FUZZ_CHECK(std::isalpha(static_cast<unsigned char>(text[i])) ||
                 Contains("\x81\x84\x94\x9A\x8E\x99", text[i]));
  }
  // Built from the lower-case text with only its first character raised, so "ABC" gives "Abc". An
  // empty text has no first character to touch.
  ShortText capital = lower;
  if (!capital.empty()) capital[0] = UpCaseChar(capital[0]);
  FUZZ_CHECK(CapitalText(text) == capital);
}

void CheckCutting(const ShortText& text, FuzzedDataProvider& input) {
  const std::string_view view = text.view();
  const auto n = input.ConsumeIntegral<std::uint8_t>();
  const auto position = input.ConsumeIntegral<std::uint8_t>();
  const std::size_t length = std::min<std::size_t>(n, view.size());
  FUZZ_CHECK(LeftText(text, n) == view.substr(0, length));
  FUZZ_CHECK(RightText(text, n) == view.substr(view.size() - length));
  // Positions count from 1, and 0 is taken like 1. Position 3 with n = 2 on "ABCDE" gives from = 2
  // and "CD". The size test below also keeps substr from throwing when the position lies beyond
  // the text.
  const std::size_t from = position == 0 ? 0 : position - 1u;
  FUZZ_CHECK(MidText(text, position, n) == (from < view.size() ? view.substr(from, n) : ""));

  // Three checks pin the result down: it is the end of the text, what was removed is all blanks,
  // and it does not itself start with one. A tab stops this trim.
  const ShortText left = TrimLeft(text);
  FUZZ_CHECK(view.ends_with(left.view()));
  FUZZ_CHECK(AllOf(view.substr(0, view.size() - left.size()),
                   [](char c) { return c == kBlank || c == kHardBlank; }));
  FUZZ_CHECK(left.empty() || (left[0] != kBlank && left[0] != kHardBlank));
  const ShortText right = TrimRight(text);
  // Unlike the left trim, the right one removes tabs too.
  const auto trailing_space = [](char c) { return c == kBlank || c == kTab || c == kHardBlank; };
  FUZZ_CHECK(view.starts_with(right.view()));
  FUZZ_CHECK(AllOf(view.substr(right.size()), trailing_space));
  FUZZ_CHECK(right.empty() || !trailing_space(right[right.size() - 1]));

  const ShortText padded_left = PadLeft(text, n);
  const ShortText padded_right = PadRight(text, n);
  FUZZ_CHECK(padded_left.size() == n && padded_right.size() == n);
  // A text that is too long keeps its first n characters in both directions, so PadLeft also cuts
  // at the end: "ABCDE" at width 3 gives "ABC".
  if (view.size() >= n) {
    FUZZ_CHECK(padded_left == view.substr(0, n) && padded_right == view.substr(0, n));
  } else {
    FUZZ_CHECK(padded_left == ShortText(n - view.size(), kBlank) + text);
    FUZZ_CHECK(padded_right == text + ShortText(n - view.size(), kBlank));
  }
  // Each justification trims just the side its text is moved to. "AB  " right-justified at 5 is
  // trimmed to "AB" and becomes "   AB", while leading blanks would stay and count towards the
  // width.
  FUZZ_CHECK(LeftJustify(text, n) == PadRight(left, n));
  FUZZ_CHECK(RightJustify(text, n) == PadLeft(right, n));

  // The trims differ over tabs, so a leading tab stays part of the core and a trailing one does
  // not.
  const ShortText core = TrimRight(left);
  const ShortText centred = CenterText(text, n);
  FUZZ_CHECK(centred.size() == n);
  if (core.size() >= n) {
    FUZZ_CHECK(centred == core.view().substr(0, n));
  } else {
    // An odd blank goes behind the text: a core of 2 at width 5 gets 3 / 2 = 1 blank before it and
    // 2 after.
    const std::size_t before = (n - core.size()) / 2;
    FUZZ_CHECK(centred ==
               ShortText(before, kBlank) + core + ShortText(n - core.size() - before, kBlank));
  }
}

void CheckPieces(const ShortText& text, FuzzedDataProvider& input) {
  const std::string_view view = text.view();
  const char c = input.ConsumeIntegral<char>();
  // Being a beginning without c, and ending either at the text's end or right at a c, means the
  // cut is at the first c. Without a c the whole text comes back.
  const ShortText before = TextBefore(text, c);
  FUZZ_CHECK(view.starts_with(before.view()) && !Contains(before, c));
  FUZZ_CHECK(before.size() == view.size() || view[before.size()] == c);

  // Despite the name, "." and ":" pass as well, and an empty text fails.
  FUZZ_CHECK(IsLettersOnly(text) == (!text.empty() && AllOf(view, [](char x) {
               return (x >= 'A' && x <= 'Z') || (x >= 'a' && x <= 'z') || x == '.' || x == ':';
             })));
  // Empty fields count, so "A,,B" has three fields at "," and a lone separator has two; an empty
  // text has none.
  FUZZ_CHECK(FieldCount(text, c) ==
             (text.empty() ? 0 : 1 + std::count(view.begin(), view.end(), c)));

  // CleanText: the text before a 0, tabs and 0xFF as blanks, trimmed, then cut.
  const auto max_length = input.ConsumeIntegral<std::uint8_t>();
  std::string clean(view.substr(0, view.find('\0')));
  std::replace(clean.begin(), clean.end(), kTab, kBlank);
  std::replace(clean.begin(), clean.end(), kHardBlank, kBlank);
  // For "  AB " the first hit is 2 and the last 3, so 3 + 1 - 2 = 2 characters stay. A text of
  // blanks alone has no hit and must not reach that arithmetic.
  const std::size_t first = clean.find_first_not_of(kBlank);
  clean = first == std::string::npos
              ? ""
              : clean.substr(first, clean.find_last_not_of(kBlank) + 1 - first);
  // The cut comes after the trim, so the result may end in a blank: "AB CD" cut to 3 is "AB ".
  FUZZ_CHECK(CleanText(text, max_length) == clean.substr(0, max_length));

  const ShortText repeated = RepeatChar(c, max_length);
  FUZZ_CHECK(repeated.size() == max_length && AllOf(repeated, [c](char x) { return x == c; }));

  // Wrapped lines: each at most the width, broken after a blank where one lies
  // among the first width characters; together they are the text.
  const auto width = input.ConsumeIntegral<std::uint8_t>();
  ShortText rest = text;
  std::string joined;
  // With a width above 0 each line should take at least one character, so 255 characters need at
  // most 255 lines. The bound ends the loop if the text stops shrinking, and the check after it
  // then fails on what is left.
  for (int lines = 0; !rest.empty() && lines < 256; ++lines) {
    // TakeWrappedLine removes the line from its argument, so the state before the call has to be
    // kept for the comparisons.
    const ShortText previous = rest;
    const ShortText line = TakeWrappedLine(rest, width);
    FUZZ_CHECK(line + rest == previous);
    FUZZ_CHECK(line.size() <= width);
    // The last line is exempt, since nothing follows it that would call for a break.
    if (!rest.empty() && width > 0) {
      // The break belongs after the last blank in reach. "AB CD EF" at width 5 gives "AB ": the
      // line ends in a blank, and the two characters up to the width, "CD", hold no other.
      const bool blank_in_reach = Contains(previous.view().substr(0, width), kBlank);
      FUZZ_CHECK(
          blank_in_reach
              ? line.view().ends_with(kBlank) &&
                    !Contains(previous.view().substr(line.size(), width - line.size()), kBlank)
              : line.size() == width);
    }
    joined += line.str();
    if (width == 0) break;  // an empty line each time: the text stays
  }
  if (width > 0) FUZZ_CHECK(joined == view && rest.empty());

  // Blanks go from everywhere in the text, not just its ends, but tabs and 0xFF stay.
  FUZZ_CHECK(RemoveBlanks(text) == Filtered(view, [](char x) { return x != kBlank; }));
  ShortText plain = text;
  StripToPlainAscii(plain);
  FUZZ_CHECK(plain == Filtered(view, [](char x) {
               const auto code = static_cast<unsigned char>(x);
               return code >= 32 && code <= 127 && x != ':';
             }));
}

void CheckWords(const ShortText& text, FuzzedDataProvider& input) {
  const auto value = input.ConsumeIntegral<std::int32_t>();
  const char ending = input.ConsumeIntegral<char>();
  // Only 0 and 1 take the ending, so 0 with 'e' reads "keine". Negative values stay plain digits,
  // and from 100 on the grouped number replaces the word.
  const ShortText word = GermanNumberText(value, ending);
  if (value < 0) {
    FUZZ_CHECK(word == Decimal(value));
  } else if (value >= 100) {
    FUZZ_CHECK(word == GroupDigitsLong(value));
  } else if (value <= 1) {
    FUZZ_CHECK(word == ShortText(value == 0 ? "kein" : "ein") + ending);
  } else {
    FUZZ_CHECK(!word.empty() && AllOf(word, [](char c) {
      return (c >= 'a' && c <= 'z') || c == '\x81' || c == '\x94' || c == '\xE1';
    }));
  }

  // Soundex: the first character upper-cased, then digits 1-6 where no two
  // neighbours are equal, then "0" padding; case never matters.
  const ShortText code = SoundexCode(text);
  FUZZ_CHECK(code.size() == 4);
  FUZZ_CHECK(text.empty() ? code == "0000" : code[0] == UpCaseChar(text[0]));
  // An empty text starts at 4 and skips both loops, its code having been compared in full.
  std::size_t i = text.empty() ? 4 : 1;
  // This loop stops at the first character that is no digit 1-6, and the next one demands "0" from
  // there on: "R163" passes, "R103" does not. code[1] is not compared with code[0], which is the
  // text's own character and may itself be a digit.
  for (; i < 4 && code[i] >= '1' && code[i] <= '6'; ++i)
    if (i > 1) FUZZ_CHECK(code[i] != code[i - 1]);
  for (; i < 4; ++i) FUZZ_CHECK(code[i] == '0');
  FUZZ_CHECK(SoundexCode(UpperText(text)) == code && SoundexCode(LowerText(text)) == code);

  // Digram packing: never longer, no code 21, and back unchanged when the text
  // holds no byte 1-29.
  const ShortText packed = PackDigrams(text);
  FUZZ_CHECK(packed.size() <= text.size());
  if (!Contains(text, '\x15')) FUZZ_CHECK(!Contains(packed, '\x15'));
  // UnpackDigrams reads bytes 1-29 as pairs, so a text that already holds one would come back
  // longer. Byte 0 is no pair code.
  const bool codes_free = AllOf(text, [](char c) {
    const auto code = static_cast<unsigned char>(c);
    return code == 0 || code >= 30;
  });
  if (codes_free) FUZZ_CHECK(UnpackDigrams(packed) == text);
  // A pair code yields two characters and any other byte one. 200 bytes with 100 codes among them
  // would give 300, cut to 255.
  std::size_t expanded = 0;
  for (char c : text.view()) expanded += c >= 1 && c <= 29 ? 2 : 1;
  FUZZ_CHECK(UnpackDigrams(text).size() == std::min<std::size_t>(expanded, 255));
}

// Digits of a decimal text of the integer part of a finite double.
std::string WholeDigits(double value) {
  // The largest double has 309 digits before the point, so 400 bytes suffice and the error code
  // needs no look. to_chars writes no terminator; result.ptr marks the end.
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::trunc(std::fabs(value)),
                              std::chars_format::fixed, 0);
  return std::string(buffer, result.ptr);
}

// Groups of three digits with "." between, the first of one to three.
bool IsGrouped(std::string_view text) {
  // A text without "." gives npos, which is above 3 and so is refused before text[0] is read, even
  // when empty.
  const std::size_t first = text.find('.');
  if (first == 0 || first > 3 || text[0] == '0') return false;
  // Steps from one "." to the next. In "1.234.567" i is 1, then 5, then 9, which ends the loop.
  for (std::size_t i = first; i < text.size(); i += 4) {
    if (text[i] != '.') return false;
    const std::string_view group = text.substr(i + 1, 3);
    if (group.size() < 3 && i + 1 + group.size() != 255) return false;  // cut at 255
    if (!AllOf(group, [](char c) { return c >= '0' && c <= '9'; })) return false;
  }
  return AllOf(text.substr(0, first), [](char c) { return c >= '0' && c <= '9'; });
}

void CheckGrouping(FuzzedDataProvider& input) {
  const auto long_value = input.ConsumeIntegral<std::int32_t>();
  const ShortText grouped = GroupDigitsLong(long_value);
  const std::string plain = Decimal(long_value);
  // Everything below 1000 stays ungrouped, negative numbers of any length included, and is padded
  // to three characters: 7 gives "  7" and -5 gives " -5".
  if (long_value < 1000) {
    FUZZ_CHECK(grouped == ShortText(plain.size() < 3 ? 3 - plain.size() : 0, kBlank) + plain);
  } else {
    FUZZ_CHECK(IsGrouped(grouped) && RemoveBlanks(grouped) == grouped);
    FUZZ_CHECK(Filtered(grouped, [](char c) { return c != '.'; }) == plain);
  }
  const auto small_value = input.ConsumeIntegral<std::int16_t>();
  FUZZ_CHECK(GroupDigitsSmall(small_value) == RemoveBlanks(GroupDigitsLong(small_value)));

  const double real = input.ConsumeFloatingPoint<double>();
  const ShortText real_text = GroupDigitsReal(real);
  // NaN and the infinities have to be sorted out first: NaN would fall through to the grouped
  // case, and negative infinity counts as below 1000.
  if (std::isnan(real)) {
    FUZZ_CHECK(real_text == "nan");
  } else if (std::isinf(real)) {
    FUZZ_CHECK(real_text == (real > 0 ? "inf" : "-inf"));
  } else if (real < 1000) {
    // Below 1000 the value is rounded, from 1000 on it is cut. 999.6 therefore gives "1000"
    // without a ".", and 1234.9 gives "1.234". -0.4 rounds to a negative zero, which is not below
    // 0 and so gets no minus sign.
    const double rounded = std::round(real);
    const std::string digits = (rounded < 0 ? "-" : "") + WholeDigits(rounded);
    const std::string expected =
        std::string(digits.size() < 3 ? 3 - digits.size() : 0, kBlank) + digits;
    FUZZ_CHECK(real_text == ShortText(expected));
  } else {
    // Fractions cut; a number too long for 255 characters loses its last groups.
    FUZZ_CHECK(IsGrouped(real_text));
    FUZZ_CHECK(WholeDigits(real).starts_with(Filtered(real_text, [](char c) { return c != '.'; })));
    if (real_text.size() < 255)
      FUZZ_CHECK(Filtered(real_text, [](char c) { return c != '.'; }) == WholeDigits(real));
  }
}

void CheckFileClasses(const ShortText& name, char extra) {
  using Test = bool (*)(const ShortText&);
  for (Test test : {&IsScriptFile, &IsMediaFile, &IsProgramFile, &IsDocumentFile, &IsSourceFile}) {
    const bool answer = test(name);
    FUZZ_CHECK(test(UpperText(name)) == answer && test(LowerText(name)) == answer);
    // Only the file name counts, and entries are beginnings of the extension.
    if (!Contains(name, ':') && name.size() <= 248)
      FUZZ_CHECK(test(ShortText("C:\\dir/") + name) == answer);
    // A further character only lengthens the extension. A "." would start a new one, a separator
    // or ":" a new file name, and at 255 the character would be lost.
    if (answer && name.size() < 255 && !Contains(".\\/:", extra)) FUZZ_CHECK(test(name + extra));
    // The file name: behind the drive's first ":", then behind the last separator.
    std::string_view file_name = name.view();
    if (const std::size_t colon = file_name.find(':'); colon != std::string_view::npos)
      file_name.remove_prefix(colon + 1);
    // Searched only in what the drive left, so "C:\a.b\readme" comes down to "readme" and the
    // folder's "." cannot make it a match.
    if (const std::size_t separator = file_name.find_last_of("\\/");
        separator != std::string_view::npos)
      file_name.remove_prefix(separator + 1);
    if (!Contains(file_name, '.')) FUZZ_CHECK(!answer);
  }
}

void CheckBases(const ShortText& text, FuzzedDataProvider& input) {
  // Written and read back: the text parses cleanly and comes within the last
  // fraction digit of the value (digits are cut, never rounded).
  const double value = input.ConsumeFloatingPoint<double>();
  const auto base = input.ConsumeIntegral<std::uint8_t>();
  const auto fraction_digits = input.ConsumeIntegral<std::uint8_t>();
  const ShortText written = BaseText(value, base, fraction_digits);
  if (base < 2 || base > 36 || !std::isfinite(value)) {
    FUZZ_CHECK(written.empty());
  } else {
    std::string_view digits = written.view();
    FUZZ_CHECK(!digits.empty());
    // The sign must show even when all other digits are cut away, as for -0.25 without fraction
    // digits.
    if (value < 0) {
      FUZZ_CHECK(digits[0] == '-');
      digits.remove_prefix(1);
    }
    const std::size_t point = digits.find('.');
    // A text filled to 255 may have been cut before its point, so there the point is not demanded.
    FUZZ_CHECK((point != std::string_view::npos) == (fraction_digits > 0) || written.size() == 255);
    const auto in_base = [base](char c) {
      // 99 lies above every base that gets here, so any other character is refused.
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'Z' ? c - 'A' + 10 : 99;
      return digit < base;
    };
    FUZZ_CHECK(AllOf(digits.substr(0, point), in_base));
    if (point != std::string_view::npos) FUZZ_CHECK(AllOf(digits.substr(point + 1), in_base));
    const ParsedNumber read = ParseBaseText(written, base);
    FUZZ_CHECK(read.error_position == 0);
    const double magnitude = std::fabs(value);
    // A full text may lack digits, and beyond this size a double has little room left for a
    // fraction.
    if (written.size() < 255 && magnitude < 1e15) {
      // One unit of the last digit: 0.3 in base 2 with three digits is written as 0.010, which is
      // 0.25 and within 0.125. Beyond 30 digits the step is smaller than the slack even in base 2,
      // so 0 will do.
      const double step =
          fraction_digits > 30 ? 0 : std::pow(base, -static_cast<double>(fraction_digits));
      const double slack = 1e-9 * (1 + magnitude);
      FUZZ_CHECK(std::fabs(read.value) <= magnitude + slack);
      FUZZ_CHECK(magnitude - std::fabs(read.value) <= step + slack);
      // The slack lifts a value read back just under a whole number, so that 4.9999999999 still
      // counts as 5.
      FUZZ_CHECK(std::trunc(std::fabs(read.value) + slack) >= std::trunc(magnitude));
    }
  }
  const auto whole = input.ConsumeIntegral<std::int32_t>();
  FUZZ_CHECK(Base36Text(whole) == BaseText(whole, 36, 0));
  const ParsedBase36 read36 = ParseBase36(Base36Text(whole));
  FUZZ_CHECK(read36.error_position == 0 && read36.value == whole);

  // Any text: the stop lies at a character the rules refuse, and what came
  // before it reads cleanly to the same value.
  const auto read_base = input.ConsumeIntegral<std::uint8_t>();
  // The base may be any byte here, 0, 1 and those above 36 included.
  const ParsedNumber parsed = ParseBaseText(text, read_base);
  FUZZ_CHECK(parsed.error_position <= text.size());
  if (parsed.error_position > 0) {
    // Error positions count from 1, with 0 for none. "12Z4" in base 10 stops at 3, so "12" is the
    // accepted part and both readings are 12.
    const ShortText accepted = LeftText(text, parsed.error_position - 1);
    const ParsedNumber prefix = ParseBaseText(accepted, read_base);
    FUZZ_CHECK(prefix.error_position == 0);
    // NaN never equals itself, so two NaN results have to be accepted separately.
    FUZZ_CHECK(prefix.value == parsed.value ||
               (std::isnan(prefix.value) && std::isnan(parsed.value)));
    const char refused = UpCaseChar(text.At(parsed.error_position));
    // The range runs past "Z": "[" to "`" count as digits 36 to 41, which bases above 36 accept.
    const int digit = refused >= '0' && refused <= '9'   ? refused - '0'
                      : refused >= 'A' && refused <= '`' ? refused - 'A' + 10
                                                         : -1;
    // A sign may be refused only once a "-" has been taken, and a point only after an earlier one.
    // Both are tested before the digit rule, which would pass them as -1.
    if (refused == '-' || refused == '+')
      FUZZ_CHECK(Contains(accepted, '-'));
    else if (refused == '.')
      FUZZ_CHECK(Contains(accepted, '.'));
    else
      FUZZ_CHECK(digit < 0 || digit >= read_base);
  }
  const ParsedBase36 parsed36 = ParseBase36(text);
  const ParsedNumber plain36 = ParseBaseText(text, 36);
  // The limit keeps the cast to 32 bits defined, and NaN fails the comparison and is skipped.
  if (plain36.error_position == 0 && std::fabs(std::trunc(plain36.value)) < 2147483648.0)
    FUZZ_CHECK(parsed36.error_position == 0 &&
               parsed36.value == static_cast<std::int32_t>(plain36.value));
  if (parsed36.error_position > 0) {
    const ParsedBase36 before =
        ParseBase36(LeftText(text, static_cast<std::uint8_t>(parsed36.error_position - 1)));
    FUZZ_CHECK(before.error_position == 0 && before.value == parsed36.value);
  }

  const auto roman_value = input.ConsumeIntegral<std::uint16_t>();
  const ShortText roman = RomanText(roman_value);
  // No numeral above M is used, so each thousand is one M. The longest is 64888, with 64 M and the
  // twelve characters of DCCCLXXXVIII.
  FUZZ_CHECK(roman.size() <= 76 && AllOf(roman, [](char c) { return Contains("MDCLXVI", c); }));
  FUZZ_CHECK(testing::RomanNumeralValue(roman) == roman_value);

  const auto day = input.ConsumeIntegral<std::uint16_t>();
  const ShortText ordinal = OrdinalText(day);
  const std::string number = Decimal(day);
  // Only the exact values 1, 2 and 3 have an ending of their own, so 21 is expected as "21th".
  const char* ending = day == 0 ? "" : day == 1 ? "st" : day == 2 ? "nd" : day == 3 ? "rd" : "th";
  FUZZ_CHECK(ordinal == number + ending && ordinal.size() <= 7);
}

void CheckCodePages(const ShortText& text) {
  const ShortText ansi = OemToAnsiText(text);
  const ShortText oem = AnsiToOemText(ansi);
  FUZZ_CHECK(ansi.size() == text.size() && oem.size() == text.size());
  // Reading the table backwards finds a byte with the same picture.
  FUZZ_CHECK(OemToAnsiText(oem) == ansi);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<unsigned char>(text[i]);
    if (code <= 0x20) FUZZ_CHECK(ansi[i] == text[i] && oem[i] == text[i]);
    // The apostrophe and codes from 0x7F on are left out, as they need not return to the same
    // byte.
    if (code < 0x7F && text[i] != '\'') FUZZ_CHECK(oem[i] == text[i]);
  }
  const ShortText boxes = BoxToAscii(text);
  FUZZ_CHECK(boxes.size() == text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char expected = text[i] == '\xC4'   ? '-'
                          : text[i] == '\xCD' ? '='
                          : text[i] == '\xFE' ? '*'
                                              : text[i];
    FUZZ_CHECK(boxes[i] == expected);
  }
}

void CheckWildcards(const ShortText& pattern, const ShortText& text, FuzzedDataProvider& input) {
  const bool match = WildcardMatch(pattern, text);
  FUZZ_CHECK(WildcardMatch(LowerText(pattern), UpperText(text)) == match);
  FUZZ_CHECK(WildcardMatch("*", text));
  if (match && pattern.size() < 255) FUZZ_CHECK(WildcardMatch(pattern + "*", text));
  // "*?" acts as "*" while text is left; once the text is used up, a "?" left in
  // the pattern refuses ("A*?" against "A"), so the collapsed pattern may only
  // accept more.
  std::string collapsed;
  for (char c : pattern.view()) {
    if (c == '?' && !collapsed.empty() && collapsed.back() == '*') continue;
    collapsed += c;
  }
  if (match) FUZZ_CHECK(WildcardMatch(ShortText(collapsed), text));
  // A pattern without wildcards matches only the text itself, ignoring case.
  const bool literal = !Contains(pattern, '*') && !Contains(pattern, '?');
  if (literal) FUZZ_CHECK(match == (UpperText(pattern) == UpperText(text)));
  // The text with some characters made "?" still matches.
  if (!Contains(text, '*') && !Contains(text, '?')) {
    // Each "?" stands for exactly one character, so the length stays. A text with its own "*" or
    // "?" is left out, since these would act as wildcards in the pattern.
    ShortText masked = text;
    for (std::size_t i = 0; i < masked.size(); ++i)
      if (input.ConsumeBool()) masked[i] = '?';
    FUZZ_CHECK(WildcardMatch(masked, text));
  }
}

void CheckScrambling(const ShortText& text, FuzzedDataProvider& input) {
  const auto key = input.ConsumeIntegral<std::uint8_t>();
  const auto other_key = input.ConsumeIntegral<std::uint8_t>();
  const ShortText scrambled = ScrambleText(text, key);
  FUZZ_CHECK(scrambled.size() == text.size());
  FUZZ_CHECK(UnscrambleText(scrambled, key) == text);
  // Two different keys must never lead back to the same text; an empty text has nothing to tell
  // them apart by.
  if (other_key != key && !text.empty()) FUZZ_CHECK(UnscrambleText(scrambled, other_key) != text);
  ShortText twice = text;
  PositionXor(twice);
  FUZZ_CHECK(twice.size() == text.size());
  PositionXor(twice);
  FUZZ_CHECK(twice == text);
}

void CheckClock() {
  // Only the form is checked, since the time changes from call to call.
  const ShortText clock = ClockText();
  FUZZ_CHECK(clock.size() == 5 && clock[2] == ':');
  const ShortText date = EnglishDateText();
  FUZZ_CHECK(Contains(date, ',') && date.view().find(", the ") != std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // Every check takes its numbers from the same input in turn, so reordering the calls or the
  // draws within them gives stored inputs another meaning.
  const ShortText text = fuzz::ConsumeShortText(input);
  const ShortText other = fuzz::ConsumeShortText(input);
  CheckShortText(text, other, input.ConsumeIntegral<char>());
  CheckHex(input);
  CheckCase(text);
  CheckCutting(text, input);
  CheckPieces(text, input);
  CheckWords(text, input);
  CheckGrouping(input);
  CheckFileClasses(text, input.ConsumeIntegral<char>());
  CheckBases(text, input);
  CheckCodePages(text);
  // The second text serves as the pattern, so pattern and text vary independently.
  CheckWildcards(other, text, input);
  CheckScrambling(text, input);
  static bool clock_checked = false;  // the clock's texts do not depend on the input
  if (!clock_checked) CheckClock();
  clock_checked = true;
  return 0;
}

// Numbers as text: German number words, thousands grouping, any base, Roman
// numerals.
#include <morvane/strutil/strutil.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {
namespace {

ShortText DecimalText(std::int64_t value) {
  std::array<char, 24> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return ShortText(
      std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

// Pads on the left to `width`, never cutting a longer text.
ShortText AlignRight(const ShortText& text, std::size_t width) {
  if (text.size() >= width) return text;
  return ShortText(width - text.size(), ' ') + text;
}

// "1234567" -> "1.234.567": a full stop between groups of three from the right.
ShortText GroupedDigits(std::string_view digits) {
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
    grouped += digits[i];
  }
  return ShortText(grouped);  // a very long number loses its rightmost groups
}

ShortText GroupedWhole(std::uint64_t value) {
  std::array<char, 24> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return GroupedDigits(
      std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

// The exact decimal digits of a whole, finite double (up to 309 of them).
std::string WholeDoubleDigits(double whole) {
  std::array<char, 400> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), whole,
                              std::chars_format::fixed, 0);
  return std::string(buffer.data(), result.ptr);
}

constexpr std::array<std::string_view, 10> kGermanUnits = {
    "", "ein", "zwei", "drei", "vier", "f\x81nf", "sechs", "sieben", "acht", "neun"};
constexpr std::array<std::string_view, 10> kGermanTens = {
    "",           "zehn",     "zwanzig", "drei\xE1ig", "vierzig",
    "f\x81nfzig", "sechszig", "siebzig", "achtzig",    "neuzig"};

// Digits of a whole number in any base: the double's exact integer value is
// split into 32-bit limbs and divided down, so even values far beyond 2^64 get
// their true digits.
std::string WholeDigitsInBase(double whole, unsigned base) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  int exponent = 0;
  double fraction = std::frexp(whole, &exponent);  // whole = fraction * 2^exponent
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int shift = exponent - 53;
  std::vector<std::uint32_t> limbs;  // least significant first
  if (shift <= 0) {
    std::uint64_t value = mantissa >> -shift;  // exact: the value is whole
    limbs = {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
  } else {
    limbs.assign(static_cast<std::size_t>(shift / 32) + 3, 0);
    unsigned bits = static_cast<unsigned>(shift % 32);
    std::size_t word = static_cast<std::size_t>(shift / 32);
    std::uint64_t low = mantissa << bits;  // the top bits land in the third limb
    limbs[word] = static_cast<std::uint32_t>(low);
    limbs[word + 1] = static_cast<std::uint32_t>(low >> 32);
    limbs[word + 2] = bits == 0 ? 0 : static_cast<std::uint32_t>(mantissa >> (64 - bits));
  }
  std::string digits;
  auto is_zero = [&limbs] {
    return std::all_of(limbs.begin(), limbs.end(), [](std::uint32_t limb) { return limb == 0; });
  };
  while (!is_zero()) {
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs.size(); i-- > 0;) {
      std::uint64_t current = (remainder << 32) | limbs[i];
      limbs[i] = static_cast<std::uint32_t>(current / base);
      remainder = current % base;
    }
    digits += kDigits[remainder];
  }
  std::reverse(digits.begin(), digits.end());
  return digits;
}

bool FitsInt32(double value) {
  double whole = std::trunc(value);
  return whole >= -2147483648.0 && whole <= 2147483647.0;
}

}  // namespace

ShortText GermanNumberText(std::int32_t value, char ending) {
  if (value < 0) return DecimalText(value);  // the words cover 0..99 only
  if (value >= 100) return GroupDigitsLong(value);
  if (value == 0) return ShortText("kein") + ending;
  if (value == 1) return ShortText("ein") + ending;
  int units = value % 10;
  int tens = value / 10;
  if (tens == 0) return ShortText(kGermanUnits[units]);
  if (units == 0) return ShortText(kGermanTens[tens]);
  if (value == 11) return ShortText("elf");
  if (value == 12) return ShortText("zw\x94lf");
  if (tens == 1) return ShortText(kGermanUnits[units]) + "zehn";
  return ShortText(kGermanUnits[units]) + "und" + kGermanTens[tens];
}

ShortText GroupDigitsLong(std::int32_t value) {
  if (value < 1000) return AlignRight(DecimalText(value), 3);
  return GroupedWhole(static_cast<std::uint64_t>(value));
}

ShortText GroupDigitsSmall(std::int16_t value) {
  if (value < 1000) return DecimalText(value);
  return GroupedWhole(static_cast<std::uint64_t>(value));
}

ShortText GroupDigitsReal(double value) {
  // Grouping would never end for an infinity, and NaN has no digits.
  if (std::isnan(value)) return ShortText("nan");
  if (std::isinf(value)) return ShortText(value > 0 ? "inf" : "-inf");
  if (value < 1000) {
    // Half away from zero; "+ 0.0" turns a rounded -0 into 0.
    double rounded = std::round(value) + 0.0;
    return AlignRight(ShortText(WholeDoubleDigits(rounded)), 3);
  }
  return GroupedDigits(WholeDoubleDigits(std::trunc(value)));
}

ShortText BaseText(double value, std::uint8_t base, std::uint8_t fraction_digits) {
  if (base < 2 || base > 36 || !std::isfinite(value)) return ShortText();
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  bool negative = value < 0;
  double magnitude = std::fabs(value);
  double whole = std::trunc(magnitude);
  double fraction = magnitude - whole;

  std::string text = negative ? "-" : "";
  text += whole < 1 ? std::string("0") : WholeDigitsInBase(whole, base);
  if (fraction_digits > 0) {
    text += '.';
    for (int i = 0; i < fraction_digits; ++i) {
      fraction *= base;
      double digit = std::min(std::trunc(fraction), static_cast<double>(base - 1));
      fraction -= digit;
      text += kDigits[static_cast<int>(digit)];
    }
  }
  return ShortText(text);
}

ShortText Base36Text(std::int32_t value) {
  return BaseText(value, 36, 0);
}

ParsedNumber ParseBaseText(const ShortText& text, std::uint8_t base) {
  ParsedNumber parsed;
  bool negative = false;
  bool after_point = false;
  double scale = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = UpCaseChar(text[i]);
    bool rejected = false;
    if (c == '-') {
      rejected = negative;
      negative = true;
    } else if (c == '+') {
      rejected = negative;
    } else if (c == '.') {
      rejected = after_point;
      after_point = true;
    } else {
      // "0".."9" are 0..9; "A".."Z" and the six characters up to "`" are 10..41.
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'A' && c <= '`') digit = c - 'A' + 10;
      rejected = digit < 0 || digit >= base;
      if (!rejected && !after_point) {
        parsed.value = parsed.value * base + digit;
      } else if (!rejected) {
        scale /= base;
        parsed.value += digit * scale;
      }
    }
    if (rejected) {
      parsed.error_position = static_cast<std::uint8_t>(i + 1);
      break;
    }
  }
  if (negative) parsed.value = -parsed.value;
  return parsed;
}

ParsedBase36 ParseBase36(const ShortText& text) {
  ParsedNumber parsed = ParseBaseText(text, 36);
  if (FitsInt32(parsed.value)) {
    return {static_cast<std::int32_t>(parsed.value), parsed.error_position};
  }
  // Out of range: refuse the first character whose reading takes the value out,
  // keeping what was read before it. Texts hold at most 255 characters, so
  // reading each prefix again costs little.
  ParsedBase36 result;
  for (std::size_t length = 1; length <= text.size(); ++length) {
    ParsedNumber prefix = ParseBaseText(LeftText(text, static_cast<std::uint8_t>(length)), 36);
    if (!FitsInt32(prefix.value)) {
      result.error_position = static_cast<std::uint16_t>(length);
      break;
    }
    result.value = static_cast<std::int32_t>(prefix.value);
  }
  return result;
}

ShortText RomanText(std::uint16_t value) {
  struct Letters {
    char one, five, ten;
  };
  auto append_digit = [](ShortText& text, int digit, Letters letters) {
    if (digit == 9) {
      text += letters.one;
      text += letters.ten;
    } else if (digit == 4) {
      text += letters.one;
      text += letters.five;
    } else {
      if (digit >= 5) text += letters.five;
      for (int i = 0; i < digit % 5; ++i) text += letters.one;
    }
  };
  ShortText text(value / 1000u, 'M');  // no symbol above M: 4000 is "MMMM"
  append_digit(text, value / 100 % 10, {'C', 'D', 'M'});
  append_digit(text, value / 10 % 10, {'X', 'L', 'C'});
  append_digit(text, value % 10, {'I', 'V', 'X'});
  return text;
}

}  // namespace morvane

// Numbers in any base from 2 to 36: written with a fraction, and read back.
#include <morvane/strutil/base_numbers.h>
#include <morvane/strutil/letter_case.h>
#include <morvane/strutil/trimming.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "digits.h"

namespace morvane {
namespace {

// Digits of a whole number in any base: the double's exact integer value is
// split into 32-bit limbs and divided down, so even values far beyond 2^64 get
// their true digits.
std::string WholeDigitsInBase(double whole, unsigned base) {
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
    digits += kUpperDigits[remainder];
  }
  std::reverse(digits.begin(), digits.end());
  return digits;
}

bool FitsInt32(double value) {
  double whole = std::trunc(value);
  return whole >= -2147483648.0 && whole <= 2147483647.0;
}

}  // namespace

ShortText BaseText(double value, std::uint8_t base, std::uint8_t fraction_digits) {
  if (base < 2 || base > 36 || !std::isfinite(value)) return ShortText();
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
      text += kUpperDigits[static_cast<int>(digit)];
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

}  // namespace morvane

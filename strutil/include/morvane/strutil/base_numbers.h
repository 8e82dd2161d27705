#pragma once
// Numbers in any base.
#include <morvane/strutil/short_text.h>

#include <cstdint>

namespace morvane {

// The value in `base` (2..36, upper-case digits) with `fraction_digits` digits
// after a "." (cut, not rounded; no "." for 0 digits). A base outside 2..36, an
// infinity and NaN give the empty text.
ShortText BaseText(double value, std::uint8_t base, std::uint8_t fraction_digits);
// BaseText in base 36 without fraction digits.
ShortText Base36Text(std::int32_t value);

struct ParsedNumber {
  double value = 0;
  // Position of the first rejected character; 0 when the whole text was read.
  std::uint8_t error_position = 0;
};
// Reads digits (either case), one "." and one "-" anywhere ("12-" is -12); "+"
// is ignored. On an error the value holds what was read before the rejected
// character. No blanks are skipped.
ParsedNumber ParseBaseText(const ShortText& text, std::uint8_t base);

struct ParsedBase36 {
  std::int32_t value = 0;  // the fraction cut off
  std::uint16_t error_position = 0;
};
// ParseBaseText in base 36. A text whose whole value leaves the 32-bit signed
// range is refused at the digit that takes it out; the value is then what was
// read before that digit.
ParsedBase36 ParseBase36(const ShortText& text);

}  // namespace morvane

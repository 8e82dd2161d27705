// Thousands grouping with "." for whole and real numbers.
#include <morvane/strutil/digit_grouping.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "digits.h"

namespace morvane {
namespace {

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

}  // namespace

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

}  // namespace morvane

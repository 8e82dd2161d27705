#pragma once
// Digits and decimal text shared by the number topics (internal).
#include <morvane/strutil/short_text.h>

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvane {

// The digits of every base up to 36, upper case; hexadecimal uses the first 16.
inline constexpr char kUpperDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The plain decimal text of the value ("-5", "1234").
inline ShortText DecimalText(std::int64_t value) {
  std::array<char, 24> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return ShortText(
      std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

}  // namespace morvane

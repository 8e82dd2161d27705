// The tool's expected value: "$" and the argument, parsed as the check does.
// Accepted exactly when the argument is one or more hexadecimal digits worth at
// most FFFFFFFF; otherwise the position is that of the first character that is
// no digit or is a ninth significant digit (one past the end when empty).
#include <morvane/tool/check.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane;
  const std::string argument(reinterpret_cast<const char*>(data), size);
  ShortText value_text("$");
  value_text += ShortText(argument);
  const ValueParse parse = ParseValueText(value_text);

  // The expected stop, worked out on the argument as it reached the text.
  const std::string taken(value_text.view().substr(1));
  std::size_t expected = 0;  // 1-based in value_text, 0 for none
  if (taken.empty()) {
    expected = 2;
  } else {
    std::size_t first = taken.find_first_not_of('0');
    if (first == std::string::npos) first = taken.size() - 1;  // the last "0" is a digit
    for (std::size_t i = first; i < taken.size() && expected == 0; ++i) {
      const bool digit = std::isxdigit(static_cast<unsigned char>(taken[i])) != 0;
      if (!digit || i - first == 8) expected = i + 2;
    }
  }
  FUZZ_CHECK(parse.position == static_cast<std::int16_t>(expected));
  if (expected == 0) {
    FUZZ_CHECK(parse.value == std::strtoul(taken.c_str(), nullptr, 16));
  } else {
    FUZZ_CHECK(parse.position >= 2 && static_cast<std::size_t>(parse.position) <= taken.size() + 2);
  }
  return 0;
}

#pragma once
// Reads a Roman numeral back the usual way, independently of the library: a
// letter smaller than the one after it is subtracted. A letter that is not a
// numeral makes the value hugely negative, so it never passes for a number.
#include <cstddef>
#include <string_view>

namespace morvane::testing {

inline int RomanNumeralValue(std::string_view numeral) {
  auto letter_value = [](char c) {
    switch (c) {
      case 'I':
        return 1;
      case 'V':
        return 5;
      case 'X':
        return 10;
      case 'L':
        return 50;
      case 'C':
        return 100;
      case 'D':
        return 500;
      case 'M':
        return 1000;
      default:
        return -1000000;
    }
  };
  int total = 0;
  for (std::size_t i = 0; i < numeral.size(); ++i) {
    const int value = letter_value(numeral[i]);
    total += i + 1 < numeral.size() && value < letter_value(numeral[i + 1]) ? -value : value;
  }
  return total;
}

}  // namespace morvane::testing

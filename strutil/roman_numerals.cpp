// Roman numerals with the subtractive forms.
#include <morvane/strutil/roman_numerals.h>

#include <cstdint>

namespace morvane {

// Splits the value into decimal digits and writes each with one shared rule, given the three
// letters of its place: 1994 becomes M, CM, XC, IV. Zero yields an empty text.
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
      // The remainder counts the ones after an optional five: 8 gives VIII.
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

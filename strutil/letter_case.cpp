// Case conversion: ASCII letters and the three umlauts of code page 437.
#include <morvane/strutil/letter_case.h>

#include "bytes.h"

namespace morvane {

char UpCaseChar(char c) {
  switch (Byte(c)) {
    case 0x81:
      return Char(0x9A);  // ü -> Ü
    case 0x84:
      return Char(0x8E);  // ä -> Ä
    case 0x94:
      return Char(0x99);  // ö -> Ö
    default:
      break;
  }
  return (c >= 'a' && c <= 'z') ? Char(Byte(c) - 0x20) : c;
}

char LowCaseChar(char c) {
  if (c >= 'A' && c <= 'Z') return Char(Byte(c) | 0x20);
  switch (Byte(c)) {
    case 0x9A:
      return Char(0x81);  // Ü -> ü
    case 0x8E:
      return Char(0x84);  // Ä -> ä
    case 0x99:
      return Char(0x94);  // Ö -> ö
    default:
      return c;
  }
}

ShortText UpperText(ShortText text) {
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = UpCaseChar(text[i]);
  return text;
}

ShortText LowerText(ShortText text) {
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = LowCaseChar(text[i]);
  return text;
}

ShortText CapitalText(ShortText text) {
  text = LowerText(text);
  if (!text.empty()) text[0] = UpCaseChar(text[0]);
  return text;
}

}  // namespace morvane

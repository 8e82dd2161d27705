// Hexadecimal and address text.
#include <morvane/strutil/hex_text.h>

#include <cstdint>

#include "digits.h"

namespace morvane {

ShortText HexText(std::uint32_t value, std::uint8_t digits) {
  ShortText text(digits, '0');
  for (std::size_t position = digits; position >= 1; --position) {
    text.At(position) = kUpperDigits[value & 0xF];
    value >>= 4;  // unsigned: zeros come in from the top
  }
  return text;
}

ShortText SegOfsText(std::uint32_t value) {
  return HexText(value >> 16, 4) + ":" + HexText(value & 0xFFFF, 4);
}

ShortText AddressText(const void* pointer) {
  // The text has room for 32 bits; of a wider pointer the lowest 32 are shown.
  return SegOfsText(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer)));
}

ShortText HexTextNoZeros(std::uint32_t value) {
  ShortText digits = HexText(value, 8);
  std::size_t first = 0;
  while (first + 1 < digits.size() && digits[first] == '0') ++first;  // keeps one "0"
  return ShortText(digits.view().substr(first));
}

}  // namespace morvane

// Hexadecimal and address text, case conversion.
#include <morvane/strutil/strutil.h>

#include <cstdint>

namespace morvane {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

constexpr unsigned char Byte(char c) {
  return static_cast<unsigned char>(c);
}
constexpr char Char(unsigned char b) {
  return static_cast<char>(b);
}

}  // namespace

ShortText HexText(std::uint32_t value, std::uint8_t digits) {
  ShortText text(digits, '0');
  for (std::size_t position = digits; position >= 1; --position) {
    text.At(position) = kHexDigits[value & 0xF];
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

#pragma once
// Hexadecimal and address text.
#include <morvane/strutil/short_text.h>

#include <cstdint>

namespace morvane {

// The lowest `digits` nibbles of the value, most significant first, upper case;
// a count above 8 gives leading zeros, 0 the empty text.
ShortText HexText(std::uint32_t value, std::uint8_t digits);
// "HHHH:LLLL": the upper and the lower 16 bits, 4 digits each.
ShortText SegOfsText(std::uint32_t value);
// SegOfsText of the pointer's lowest 32 bits.
ShortText AddressText(const void* pointer);
// The 8-digit text without leading zeros; 0 gives "0".
ShortText HexTextNoZeros(std::uint32_t value);

}  // namespace morvane

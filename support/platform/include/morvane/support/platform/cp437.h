#pragma once
// Code page 437 <-> UTF-8, used only at the edges (terminal, host names, arguments).
#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {

// For names: bytes 0x01-0x1F and 0x7F stay themselves (they are what the host
// name holds); bytes 0x80-0xFF become their CP437 characters.
std::string Cp437NameToUtf8(std::string_view cp437);
// For display: every byte becomes a visible character (0x00 a blank, 0x01-0x1F
// and 0x7F the CP437 glyphs), so no byte can act as a terminal control.
std::string Cp437ToDisplayUtf8(std::string_view cp437);
// UTF-8 to CP437; a character CP437 lacks, or a byte that is not valid UTF-8,
// becomes "?".
std::string Utf8ToCp437(std::string_view utf8);
// The Unicode code point of a CP437 byte as shown (display table).
char32_t Cp437DisplayCodePoint(std::uint8_t byte);
// The CP437 byte for a code point, or 0 when CP437 has none (0 itself maps to 0).
std::uint8_t Cp437FromCodePoint(char32_t code_point);

}  // namespace morvane

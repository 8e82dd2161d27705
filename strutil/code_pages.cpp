// Conversion between code pages 437 and 1252 by one fixed table.
#include <morvane/strutil/code_pages.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "bytes.h"

namespace morvane {
namespace {

// The code page 1252 byte for each code page 437 byte from 0x20 on.
constexpr std::array<std::uint8_t, 224> MakeOemToAnsiTable() {
  std::array<std::uint8_t, 224> table{};
  for (int oem = 0x20; oem < 0x80; ++oem) table[oem - 0x20] = static_cast<std::uint8_t>(oem);
  table[0x27 - 0x20] = 0x22;  // the apostrophe becomes a double quote
  // clang-format off
  // Bytes 0x80..0xFF, one row per high digit.
  constexpr std::uint8_t kHigh[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, 0x50, 0x83,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0xAC, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    0xA6, 0xA6, 0xA6, 0xA6, 0xA6, 0xA6, 0xA6, 0x2B, 0x2B, 0xA6, 0xA6, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B,
    0x2B, 0x2D, 0x2D, 0x2B, 0x2D, 0x2B, 0xA6, 0xA6, 0x2B, 0x2B, 0x2D, 0x2D, 0xA6, 0x2D, 0x2B, 0x2D,
    0x2D, 0x2D, 0x2D, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0xA6, 0x5F, 0xA6, 0xA6, 0xAF,
    0x61, 0xDF, 0x47, 0x70, 0x53, 0x73, 0xB5, 0x74, 0x46, 0x54, 0x4F, 0x64, 0x38, 0x66, 0x65, 0x6E,
    0x3D, 0xB1, 0x3D, 0x3D, 0x28, 0x29, 0xF7, 0x98, 0xB0, 0xB7, 0xB7, 0x76, 0x6E, 0xB2, 0xA6, 0xA0,
  };
  // clang-format on
  for (int i = 0; i < 128; ++i) table[0x60 + i] = kHigh[i];
  return table;
}
constexpr std::array<std::uint8_t, 224> kOemToAnsi = MakeOemToAnsiTable();

// The same table read backwards: the first (lowest) code page 437 byte whose
// entry is the byte; a byte no entry gives maps to itself.
constexpr std::array<std::uint8_t, 256> MakeAnsiToOemTable() {
  std::array<std::uint8_t, 256> table{};
  for (int ansi = 0; ansi < 256; ++ansi) {
    table[ansi] = static_cast<std::uint8_t>(ansi);
    for (int index = 0; index < 224; ++index) {
      if (kOemToAnsi[index] == ansi) {
        table[ansi] = static_cast<std::uint8_t>(index + 0x20);
        break;
      }
    }
  }
  return table;
}
constexpr std::array<std::uint8_t, 256> kAnsiToOem = MakeAnsiToOemTable();

}  // namespace

ShortText OemToAnsiText(ShortText text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Byte(text[i]) > 0x20) text[i] = static_cast<char>(kOemToAnsi[Byte(text[i]) - 0x20]);
  }
  return text;
}

ShortText AnsiToOemText(ShortText text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char>(kAnsiToOem[Byte(text[i])]);
  }
  return text;
}

ShortText BoxToAscii(ShortText text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (Byte(text[i])) {
      case 0xC4:
        text[i] = '-';
        break;  // ─
      case 0xCD:
        text[i] = '=';
        break;  // ═
      case 0xFE:
        text[i] = '*';
        break;  // ■
      default:
        break;
    }
  }
  return text;
}

}  // namespace morvane

#pragma once
// Bytes of code page 437 texts as unsigned values and back (internal).

namespace morvane {

constexpr unsigned char Byte(char c) {
  return static_cast<unsigned char>(c);
}
constexpr char Char(unsigned char b) {
  return static_cast<char>(b);
}

}  // namespace morvane

#pragma once
// Internal to support/console: the byte classes of a terminal's control
// sequences (ESC [ parameters final), read by the key decoder and by the
// cursor-position query alike.

namespace morvane::console_internal {

inline constexpr char kEscape = '\x1b';

// Parameter and intermediate bytes: digits, ';', '?', space and the like.
constexpr bool IsParameterByte(char c) {
  return c >= 0x20 && c <= 0x3F;
}
// The byte that ends a sequence and names it.
constexpr bool IsFinalByte(char c) {
  return c >= 0x40 && c <= 0x7E;
}

}  // namespace morvane::console_internal

#pragma once
// Independent CRC-32 computations for comparisons, used only by tests.
#include <cstdint>
#include <string_view>

namespace morvane::testing {

// Bit by bit, without a table, for any reflected polynomial.
inline std::uint32_t BitwiseCrc(std::string_view bytes, std::uint32_t polynomial) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (const unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ polynomial : crc >> 1;
  }
  return ~crc;
}

// The standard CRC-32 (EDB88320) from another implementation, chosen by the
// build: zlib's on Linux, BitwiseCrc where zlib is not at hand (Windows).
std::uint32_t ReferenceCrc32(std::string_view bytes);

}  // namespace morvane::testing

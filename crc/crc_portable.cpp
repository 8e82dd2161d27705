// The portable paths: the byte table, one lookup per byte, and slicing-by-16,
// which looks up sixteen bytes at once in tables derived from the byte table.
#include <bit>
#include <cstring>

#include "crc/crc_engine.h"

namespace morvane::crc_internal {
namespace {

inline std::uint32_t LoadLittleEndian32(const unsigned char* p) {
  std::uint32_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) {
    value = (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
  }
  return value;
}

}  // namespace

std::uint32_t UpdateByteTable(const CrcEngine& engine, std::uint32_t crc, const unsigned char* data,
                              std::size_t length) {
  const std::uint32_t* table = engine.table[0];
  for (std::size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ table[(crc ^ data[i]) & 0xFF];
  return crc;
}

std::uint32_t UpdateSlicing(const CrcEngine& engine, std::uint32_t crc, const unsigned char* data,
                            std::size_t length) {
  const auto& t = engine.table;
  while (length >= 16) {
    // The register meets the first four bytes; byte k of the block is followed
    // by 15 - k more, so it is looked up in table 15 - k.
    const std::uint32_t a = LoadLittleEndian32(data) ^ crc;
    const std::uint32_t b = LoadLittleEndian32(data + 4);
    const std::uint32_t c = LoadLittleEndian32(data + 8);
    const std::uint32_t d = LoadLittleEndian32(data + 12);
    crc = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
          t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
          t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^
          t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
    data += 16;
    length -= 16;
  }
  return UpdateByteTable(engine, crc, data, length);
}

}  // namespace morvane::crc_internal

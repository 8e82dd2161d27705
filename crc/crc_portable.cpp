// The portable paths. The byte table takes one lookup per byte. Slicing looks
// up eight or sixteen bytes at once in tables derived from the byte table; so
// that the lookups of one step need not wait for the previous step, four
// streams over neighbouring stretches run side by side (crc_streams.h).
#define MORVANE_STREAMS_TARGET
#include "crc_streams.h"

namespace morvane::crc_internal {
namespace {

inline std::uint32_t LoadLittleEndian32(const unsigned char* p) {
  std::uint32_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
  return value;
}

// The register after eight bytes w (the register already added into the low four).
inline std::uint32_t SliceBy8(const std::uint32_t (&t)[kSlices][256], std::uint64_t w) {
  return t[7][w & 0xFF] ^ t[6][(w >> 8) & 0xFF] ^ t[5][(w >> 16) & 0xFF] ^ t[4][(w >> 24) & 0xFF] ^
         t[3][(w >> 32) & 0xFF] ^ t[2][(w >> 40) & 0xFF] ^ t[1][(w >> 48) & 0xFF] ^ t[0][w >> 56];
}

std::uint32_t SliceBy16(const CrcEngine& engine, std::uint32_t crc, const unsigned char* data,
                        std::size_t length) {
  const auto& t = engine.table;
  for (; length >= 16; data += 16, length -= 16) {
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
  }
  return UpdateByteTable(engine, crc, data, length);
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
  struct Sliced {
    static std::uint32_t Eight(const CrcEngine& engine, std::uint32_t crc, std::uint64_t bytes) {
      return SliceBy8(engine.table, bytes ^ crc);
    }
    static std::uint32_t Rest(const CrcEngine& engine, std::uint32_t crc, const unsigned char* data,
                              std::size_t length) {
      return SliceBy16(engine, crc, data, length);
    }
  };
  return UpdateStreams<Sliced>(engine, crc, data, length);
}

}  // namespace morvane::crc_internal

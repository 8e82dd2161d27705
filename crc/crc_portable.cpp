// The portable paths. The byte table takes one lookup per byte. Slicing looks
// up eight or sixteen bytes at once in tables derived from the byte table; so
// that the lookups of one step need not wait for the previous step, four
// streams over neighbouring stretches run side by side and are joined at the
// end of each block: the register of one stretch, moved over the zero bytes of
// the next stretch (the shift table), plus the register of that next stretch.
#include <bit>
#include <cstring>

#include "crc_engine.h"

namespace morvane::crc_internal {
namespace {

inline std::uint32_t LoadLittleEndian32(const unsigned char* p) {
  std::uint32_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
  return value;
}

inline std::uint64_t LoadLittleEndian64(const unsigned char* p) {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

// The register after eight bytes w (the register already added into the low four).
inline std::uint32_t SliceBy8(const std::uint32_t (&t)[kSlices][256], std::uint64_t w) {
  return t[7][w & 0xFF] ^ t[6][(w >> 8) & 0xFF] ^ t[5][(w >> 16) & 0xFF] ^ t[4][(w >> 24) & 0xFF] ^
         t[3][(w >> 32) & 0xFF] ^ t[2][(w >> 40) & 0xFF] ^ t[1][(w >> 48) & 0xFF] ^ t[0][w >> 56];
}

inline std::uint32_t Shift(const CrcEngine& engine, std::uint32_t crc) {
  return engine.shift[0][crc & 0xFF] ^ engine.shift[1][(crc >> 8) & 0xFF] ^
         engine.shift[2][(crc >> 16) & 0xFF] ^ engine.shift[3][crc >> 24];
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
  static_assert(kStreams == 4, "the loop below runs four streams");
  constexpr std::size_t kBlock = kStreams * kStreamStretch;
  const auto& t = engine.table;
  for (; length >= kBlock; data += kBlock, length -= kBlock) {
    const unsigned char* p = data;
    std::uint32_t c0 = crc, c1 = 0, c2 = 0, c3 = 0;
    for (std::size_t i = 0; i < kStreamStretch; i += 8, p += 8) {
      c0 = SliceBy8(t, LoadLittleEndian64(p) ^ c0);
      c1 = SliceBy8(t, LoadLittleEndian64(p + kStreamStretch) ^ c1);
      c2 = SliceBy8(t, LoadLittleEndian64(p + 2 * kStreamStretch) ^ c2);
      c3 = SliceBy8(t, LoadLittleEndian64(p + 3 * kStreamStretch) ^ c3);
    }
    crc = Shift(engine, Shift(engine, Shift(engine, c0) ^ c1) ^ c2) ^ c3;
  }
  return SliceBy16(engine, crc, data, length);
}

}  // namespace morvane::crc_internal

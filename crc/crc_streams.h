#pragma once
// Several CRC streams side by side: four streams, each over its own stretch of
// kStreamStretch bytes, so that the steps of one stream need not wait for the
// previous step of the same stream; at the end of each block they are joined:
// the register of one stretch, moved over the zero bytes of the next stretch
// (the shift table), plus the register of that next stretch. The step that
// takes in eight bytes is a template parameter: the sliced tables, or a crc32
// instruction.
//
// Included by one source file per instruction set, which first defines
// MORVANE_STREAMS_TARGET (its target attribute, or nothing). Everything here
// has internal linkage, so each instruction set gets its own copy.
#include <bit>
#include <cstring>

#include "crc_engine.h"

#ifndef MORVANE_STREAMS_TARGET
#error "define MORVANE_STREAMS_TARGET before including crc_streams.h"
#endif

namespace morvane::crc_internal {
namespace {

MORVANE_STREAMS_TARGET inline std::uint64_t LoadLittleEndian64(const unsigned char* p) {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

// A register moved over kStreamStretch zero bytes.
MORVANE_STREAMS_TARGET inline std::uint32_t Shift(const CrcEngine& engine, std::uint32_t crc) {
  return engine.shift[0][crc & 0xFF] ^ engine.shift[1][(crc >> 8) & 0xFF] ^
         engine.shift[2][(crc >> 16) & 0xFF] ^ engine.shift[3][crc >> 24];
}

// Step: static std::uint32_t Eight(const CrcEngine&, std::uint32_t crc,
// std::uint64_t bytes) (the register after eight more bytes) and static
// std::uint32_t Rest(const CrcEngine&, std::uint32_t crc, const unsigned char*,
// std::size_t length) (the register after a stretch shorter than one block).
template <class Step>
MORVANE_STREAMS_TARGET std::uint32_t UpdateStreams(const CrcEngine& engine, std::uint32_t crc,
                                                   const unsigned char* data, std::size_t length) {
  static_assert(kStreams == 4, "the loop below runs four streams");
  constexpr std::size_t kBlock = kStreams * kStreamStretch;
  for (; length >= kBlock; data += kBlock, length -= kBlock) {
    const unsigned char* p = data;
    std::uint32_t c0 = crc, c1 = 0, c2 = 0, c3 = 0;
    for (std::size_t i = 0; i < kStreamStretch; i += 8, p += 8) {
      c0 = Step::Eight(engine, c0, LoadLittleEndian64(p));
      c1 = Step::Eight(engine, c1, LoadLittleEndian64(p + kStreamStretch));
      c2 = Step::Eight(engine, c2, LoadLittleEndian64(p + 2 * kStreamStretch));
      c3 = Step::Eight(engine, c3, LoadLittleEndian64(p + 3 * kStreamStretch));
    }
    crc = Shift(engine, Shift(engine, Shift(engine, c0) ^ c1) ^ c2) ^ c3;
  }
  return Step::Rest(engine, crc, data, length);
}

}  // namespace
}  // namespace morvane::crc_internal

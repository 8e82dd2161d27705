// The crc32 instruction of SSE4.2, which computes the 82F63B78 register over
// eight bytes at a time: four streams side by side (crc_streams.h), the rest
// in one chain.
#include "crc_engine.h"

#if MORVANE_CRC_X86_64

#define MORVANE_STREAMS_TARGET __attribute__((target("sse4.2")))
#include <nmmintrin.h>

#include "crc_streams.h"

namespace morvane::crc_internal {
namespace {

struct Crc32Instruction {
  MORVANE_STREAMS_TARGET static std::uint32_t Eight(const CrcEngine&, std::uint32_t crc,
                                                    std::uint64_t bytes) {
    return static_cast<std::uint32_t>(_mm_crc32_u64(crc, bytes));
  }
  MORVANE_STREAMS_TARGET static std::uint32_t Rest(const CrcEngine&, std::uint32_t crc,
                                                   const unsigned char* data, std::size_t length) {
    std::uint64_t c = crc;
    for (; length >= 8; data += 8, length -= 8) c = _mm_crc32_u64(c, LoadLittleEndian64(data));
    crc = static_cast<std::uint32_t>(c);
    for (; length != 0; ++data, --length) crc = _mm_crc32_u8(crc, *data);
    return crc;
  }
};

}  // namespace

MORVANE_STREAMS_TARGET std::uint32_t UpdateCrc32Sse42(const CrcEngine& engine, std::uint32_t crc,
                                                      const unsigned char* data,
                                                      std::size_t length) {
  return UpdateStreams<Crc32Instruction>(engine, crc, data, length);
}

}  // namespace morvane::crc_internal

#endif  // MORVANE_CRC_X86_64

// The crc32 instruction of SSE4.2, which computes the 82F63B78 register over
// eight bytes at a time. One instruction waits three cycles for the previous
// one of the same chain but a new one can start every cycle, so three chains
// run side by side over neighbouring stretches; at the end of each block of
// three stretches they are joined with carry-less products: the register of a
// stretch times x^(8 n) for the n bytes after it, reduced by the crc32
// instruction itself. Long stretches first, shorter ones for what remains
// (down to 16 bytes, where the join still costs less than the steps it saves),
// then one chain.
#include "crc_engine.h"

#if MORVANE_CRC_X86_64

#include <immintrin.h>

#include <cstring>

#define MORVANE_TARGET_CRC32 __attribute__((target("sse4.2,pclmul")))

namespace morvane::crc_internal {
namespace {

constexpr std::uint32_t kCastagnoli = 0x82F63B78;

// crc32(0, a b) for a register a and a factor b reflected in 32 bits gives
// a b x^33 mod P: to move a register over n zero bytes, b = x^(8n - 33) mod P.
constexpr std::uint64_t MoveFactor(std::size_t bytes) {
  return XPowerMod(kCastagnoli, 8 * bytes - 33);
}

MORVANE_TARGET_CRC32 inline std::uint64_t Load64(const unsigned char* p) {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

MORVANE_TARGET_CRC32 inline __m128i Multiply(std::uint64_t a, std::uint64_t b) {
  return _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(a)),
                              _mm_cvtsi64_si128(static_cast<long long>(b)), 0x00);
}

// Blocks of three stretches of kStretch bytes, as long as they fit.
template <std::size_t kStretch, bool kPrefetch>
MORVANE_TARGET_CRC32 inline std::uint32_t ThreeChains(std::uint32_t crc, const unsigned char*& data,
                                                      std::size_t& length) {
  // Eight steps of each chain (one 64-byte line) at a time, where they fit.
  constexpr std::size_t kUnroll = kStretch % 64 == 0 ? 8 : 1;
  static_assert(kUnroll == 8 || !kPrefetch, "prefetching goes line by line");
  constexpr std::uint64_t kOverOne = MoveFactor(kStretch);
  constexpr std::uint64_t kOverTwo = MoveFactor(2 * kStretch);
  constexpr std::size_t kBlock = 3 * kStretch;
  for (; length >= kBlock; data += kBlock, length -= kBlock) {
    std::uint64_t c0 = crc, c1 = 0, c2 = 0;
    for (std::size_t i = 0; i < kStretch; i += 8 * kUnroll) {
      if constexpr (kPrefetch) {
        // The same places of the next block: the hardware prefetcher alone
        // keeps too few lines in flight for three streams of small loads.
        _mm_prefetch(reinterpret_cast<const char*>(data + kBlock + i), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(data + kBlock + kStretch + i), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(data + kBlock + 2 * kStretch + i), _MM_HINT_T0);
      }
      for (std::size_t k = i; k < i + 8 * kUnroll; k += 8) {
        c0 = _mm_crc32_u64(c0, Load64(data + k));
        c1 = _mm_crc32_u64(c1, Load64(data + kStretch + k));
        c2 = _mm_crc32_u64(c2, Load64(data + 2 * kStretch + k));
      }
    }
    const __m128i moved = _mm_xor_si128(Multiply(c0, kOverTwo), Multiply(c1, kOverOne));
    crc = static_cast<std::uint32_t>(_mm_crc32_u64(0, _mm_cvtsi128_si64(moved)) ^ c2);
  }
  return crc;
}

}  // namespace

MORVANE_TARGET_CRC32 std::uint32_t UpdateCrc32Sse42(const CrcEngine&, std::uint32_t crc,
                                                    const unsigned char* data, std::size_t length) {
  crc = ThreeChains<4096, true>(crc, data, length);
  crc = ThreeChains<1024, false>(crc, data, length);
  crc = ThreeChains<128, false>(crc, data, length);
  crc = ThreeChains<32, false>(crc, data, length);
  crc = ThreeChains<16, false>(crc, data, length);
  std::uint64_t c = crc;
  for (; length >= 8; data += 8, length -= 8) c = _mm_crc32_u64(c, Load64(data));
  crc = static_cast<std::uint32_t>(c);
  for (; length != 0; ++data, --length) crc = _mm_crc32_u8(crc, *data);
  return crc;
}

}  // namespace morvane::crc_internal

#endif  // MORVANE_CRC_X86_64

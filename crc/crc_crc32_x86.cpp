// The crc32 instruction of SSE4.2, which computes the 82F63B78 register over
// eight bytes at a time. One instruction waits three cycles for the previous
// one of the same chain, but several chains run side by side (this core starts
// up to two a cycle), each over its own stretch; at the end of a block of
// stretches they are joined with carry-less products: the register of a
// stretch times x^(8 n) for the n bytes after it, reduced by the crc32
// instruction itself. Long inputs go in blocks of fixed stretches; what
// remains is one block of stretches as long as fit, so that it pays for one
// join. Inputs below a kilobyte go in blocks of 256, 128 and 64 bytes whose
// steps are written out: a loop whose count changes with the length costs
// them more than their fewer chains do (measured).
#include <array>
#include <cstring>

#include "crc_engine.h"

#if MORVANE_CRC_X86_64

#include <immintrin.h>

#define MORVANE_TARGET_CRC32 __attribute__((target("sse4.2,pclmul")))

namespace morvane::crc_internal {
namespace {

// Six chains keep two instructions starting every cycle for three cycles.
constexpr std::size_t kChains = 6;
// From this many bytes on, the six chains over stretches as long as fit;
// below it, the written-out blocks (measured).
constexpr std::size_t kSixChainsFrom = 1024;
// What the long blocks leave goes into six chains from this many bytes on.
constexpr std::size_t kRestChainsFrom = 256;
// The stretch of each chain in the blocks of long inputs.
constexpr std::size_t kLongStretch = 2048;
constexpr std::size_t kLongBlock = kChains * kLongStretch;
// What remains after the long blocks fits one block of stretches this long.
constexpr std::size_t kMaxRestSteps = kLongStretch / 8;
static_assert(kRestChainsFrom >= 8 * kChains, "a block of stretches has a step per chain");

// crc32(0, a b) for a register a and a factor b reflected in 32 bits gives
// a b x^33 mod P: to move a register over d 8-byte steps, b = x^(64 d - 33)
// mod P. kMoveFactors[d] holds it for every distance a join needs, each from
// the one before (a full power per entry would take too long at compile time).
constexpr std::size_t kMaxMoveSteps = (kChains - 1) * kMaxRestSteps;
constexpr std::array<std::uint64_t, kMaxMoveSteps + 1> MakeMoveFactors() {
  constexpr std::uint32_t kPolynomial = CrcCalculator::kCastagnoliPolynomial;
  std::array<std::uint64_t, kMaxMoveSteps + 1> factors{};
  const std::uint32_t by_step = XPowerMod(kPolynomial, 64);
  std::uint32_t factor = XPowerMod(kPolynomial, 64 - 33);
  for (std::size_t d = 1; d <= kMaxMoveSteps; ++d) {
    factors[d] = factor;
    factor = MultiplyMod(kPolynomial, factor, by_step);
  }
  return factors;
}
constexpr std::array<std::uint64_t, kMaxMoveSteps + 1> kMoveFactors = MakeMoveFactors();

MORVANE_TARGET_CRC32 inline std::uint64_t Load64(const unsigned char* p) {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

MORVANE_TARGET_CRC32 inline __m128i Multiply(std::uint64_t a, std::uint64_t b) {
  return _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(a)),
                              _mm_cvtsi64_si128(static_cast<long long>(b)), 0x00);
}

// One step of every chain, each in its own stretch.
template <std::size_t kCount>
MORVANE_TARGET_CRC32 inline void Step(std::uint64_t (&c)[kCount], const unsigned char* p,
                                      std::size_t stretch) {
#pragma GCC unroll 16
  for (std::size_t k = 0; k < kCount; ++k) c[k] = _mm_crc32_u64(c[k], Load64(p + k * stretch));
}

// The registers of neighbouring stretches of s steps each, the first carrying
// the start, as one.
template <std::size_t kCount>
MORVANE_TARGET_CRC32 inline std::uint32_t Join(const std::uint64_t (&c)[kCount],
                                               std::size_t steps) {
  if constexpr (kCount == 1) {
    return static_cast<std::uint32_t>(c[0]);
  } else {
    __m128i moved = Multiply(c[0], kMoveFactors[(kCount - 1) * steps]);
#pragma GCC unroll 16
    for (std::size_t k = 1; k + 1 < kCount; ++k)
      moved = _mm_xor_si128(moved, Multiply(c[k], kMoveFactors[(kCount - 1 - k) * steps]));
    return static_cast<std::uint32_t>(_mm_crc32_u64(0, _mm_cvtsi128_si64(moved)) ^ c[kCount - 1]);
  }
}

// kBytes in kCount chains, every step written out.
template <std::size_t kCount, std::size_t kBytes>
MORVANE_TARGET_CRC32 inline std::uint32_t FixedBlock(std::uint32_t crc, const unsigned char* data) {
  static_assert(kBytes % (8 * kCount) == 0, "every chain has whole steps");
  constexpr std::size_t kStretch = kBytes / kCount;
  std::uint64_t c[kCount] = {crc};
#pragma GCC unroll 64
  for (std::size_t i = 0; i < kStretch; i += 8) Step(c, data + i, kStretch);
  return Join(c, kStretch / 8);
}

// Blocks of stretches of kLongStretch bytes, as long as they fit.
MORVANE_TARGET_CRC32 inline std::uint32_t LongBlocks(std::uint32_t crc, const unsigned char*& data,
                                                     std::size_t& length) {
  for (; length >= kLongBlock; data += kLongBlock, length -= kLongBlock) {
    std::uint64_t c[kChains] = {crc};
    for (std::size_t i = 0; i < kLongStretch; i += 64) {
      // The same places of the next block: the hardware prefetcher alone
      // keeps too few lines in flight for several streams of small loads.
#pragma GCC unroll 16
      for (std::size_t k = 0; k < kChains; ++k)
        _mm_prefetch(reinterpret_cast<const char*>(data + kLongBlock + k * kLongStretch + i),
                     _MM_HINT_T0);
#pragma GCC unroll 8
      for (std::size_t j = i; j < i + 64; j += 8) Step(c, data + j, kLongStretch);
    }
    crc = Join(c, kLongStretch / 8);
  }
  return crc;
}

// One block of stretches of the same whole number of steps, as long as fit
// (at least one step, fewer than kLongBlock bytes in all); leaves fewer than
// 8 kChains bytes.
MORVANE_TARGET_CRC32 inline std::uint32_t RestBlock(std::uint32_t crc, const unsigned char*& data,
                                                    std::size_t& length) {
  const std::size_t steps = length / (8 * kChains);  // at least one
  const std::size_t stretch = 8 * steps;
  std::uint64_t c[kChains] = {crc};
  for (const unsigned char* p = data; p != data + stretch; p += 8) Step(c, p, stretch);
  data += kChains * stretch;
  length -= kChains * stretch;
  return Join(c, steps);
}

// One chain.
MORVANE_TARGET_CRC32 inline std::uint32_t OneChain(std::uint32_t crc, const unsigned char* data,
                                                   std::size_t length) {
  std::uint64_t c = crc;
  for (; length >= 32; data += 32, length -= 32) {
    c = _mm_crc32_u64(c, Load64(data));
    c = _mm_crc32_u64(c, Load64(data + 8));
    c = _mm_crc32_u64(c, Load64(data + 16));
    c = _mm_crc32_u64(c, Load64(data + 24));
  }
  for (; length >= 8; data += 8, length -= 8) c = _mm_crc32_u64(c, Load64(data));
  crc = static_cast<std::uint32_t>(c);
  if (length & 4) {
    std::uint32_t four;
    std::memcpy(&four, data, sizeof four);
    crc = _mm_crc32_u32(crc, four);
    data += 4;
  }
  if (length & 2) {
    std::uint16_t two;
    std::memcpy(&two, data, sizeof two);
    crc = _mm_crc32_u16(crc, two);
    data += 2;
  }
  if (length & 1) crc = _mm_crc32_u8(crc, *data);
  return crc;
}

}  // namespace

MORVANE_TARGET_CRC32 std::uint32_t UpdateCrc32Sse42(const CrcEngine&, std::uint32_t crc,
                                                    const unsigned char* data, std::size_t length) {
  if (length >= kSixChainsFrom) {
    crc = LongBlocks(crc, data, length);
    if (length >= kRestChainsFrom) crc = RestBlock(crc, data, length);
  }
  for (; length >= 256; data += 256, length -= 256) crc = FixedBlock<4, 256>(crc, data);
  if (length >= 128) {
    crc = FixedBlock<2, 128>(crc, data);
    data += 128;
    length -= 128;
  }
  if (length >= 64) {
    crc = FixedBlock<1, 64>(crc, data);
    data += 64;
    length -= 64;
  }
  return OneChain(crc, data, length);
}

}  // namespace morvane::crc_internal

#endif  // MORVANE_CRC_X86_64

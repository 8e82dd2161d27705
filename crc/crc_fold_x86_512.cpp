// x86-64 folding with VPCLMULQDQ on 512-bit vectors: the folding of
// crc_clmul_x86.cpp with four 128-bit lanes per register. Four registers cover
// 256 bytes and move forward by x^2048; at the end they are folded into one,
// its four lanes into one 128-bit accumulator, and the 128-bit path finishes.
#include "crc_engine.h"

#if MORVANE_CRC_X86_64

// GCC 12 warns about the deliberately undefined inputs inside its own
// intrinsic headers (a false "maybe uninitialized").
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#define MORVANE_TARGET_VCLMUL \
  __attribute__((target("avx512f,avx512bw,avx512vl,vpclmulqdq,pclmul,sse4.1")))

namespace morvane::crc_internal {
namespace {

MORVANE_TARGET_VCLMUL inline __m512i Load(const unsigned char* p) {
  return _mm512_loadu_si512(p);
}

// The same two factors for every lane.
MORVANE_TARGET_VCLMUL inline __m512i Factors(const FoldPair& pair) {
  return _mm512_broadcast_i32x4(_mm_set_epi64x(static_cast<long long>(pair.low_half),
                                               static_cast<long long>(pair.high_half)));
}

MORVANE_TARGET_VCLMUL inline __m512i Fold(__m512i x, __m512i k, __m512i data) {
  const __m512i high = _mm512_clmulepi64_epi128(x, k, 0x00);
  const __m512i low = _mm512_clmulepi64_epi128(x, k, 0x11);
  return _mm512_ternarylogic_epi64(high, low, data, 0x96);  // three-way exclusive-or
}

// Below this the 128-bit path does as well.
constexpr std::size_t kVectorMinimum = 256;
constexpr std::size_t kPrefetchDistance = 4096;

}  // namespace

MORVANE_TARGET_VCLMUL std::uint32_t UpdateClmulAvx512(const CrcEngine& engine, std::uint32_t crc,
                                                      const unsigned char* data,
                                                      std::size_t length) {
  if (length < kVectorMinimum) return UpdateClmul(engine, crc, data, length);
  __m512i z0 = _mm512_xor_si512(Load(data), _mm512_maskz_set1_epi32(1, static_cast<int>(crc)));
  __m512i z1 = Load(data + 64);
  __m512i z2 = Load(data + 128);
  __m512i z3 = Load(data + 192);
  data += 256;
  length -= 256;
  const __m512i by_2048 = Factors(engine.fold.by_2048);
  // Over long stretches, asking for the lines a few kilobytes ahead keeps more
  // reads from memory in flight than the hardware prefetcher alone does.
  for (; length >= kPrefetchDistance + 256; data += 256, length -= 256) {
    for (std::size_t line = 0; line < 256; line += 64)
      _mm_prefetch(reinterpret_cast<const char*>(data + kPrefetchDistance + line), _MM_HINT_T0);
    z0 = Fold(z0, by_2048, Load(data));
    z1 = Fold(z1, by_2048, Load(data + 64));
    z2 = Fold(z2, by_2048, Load(data + 128));
    z3 = Fold(z3, by_2048, Load(data + 192));
  }
  for (; length >= 256; data += 256, length -= 256) {
    z0 = Fold(z0, by_2048, Load(data));
    z1 = Fold(z1, by_2048, Load(data + 64));
    z2 = Fold(z2, by_2048, Load(data + 128));
    z3 = Fold(z3, by_2048, Load(data + 192));
  }
  const __m512i by_512 = Factors(engine.fold.by_512);
  __m512i z = Fold(z0, by_512, z1);
  z = Fold(z, by_512, z2);
  z = Fold(z, by_512, z3);
  for (; length >= 64; data += 64, length -= 64) z = Fold(z, by_512, Load(data));

  // Lanes 0, 1 and 2 move forward by 384, 256 and 128 bits onto lane 3.
  const FoldConstants& fold = engine.fold;
  const __m512i lane_factors = _mm512_set_epi64(
      0, 0, static_cast<long long>(fold.by_128.low_half),
      static_cast<long long>(fold.by_128.high_half), static_cast<long long>(fold.by_256.low_half),
      static_cast<long long>(fold.by_256.high_half), static_cast<long long>(fold.by_384.low_half),
      static_cast<long long>(fold.by_384.high_half));
  __m512i moved = _mm512_xor_si512(_mm512_clmulepi64_epi128(z, lane_factors, 0x00),
                                   _mm512_clmulepi64_epi128(z, lane_factors, 0x11));
  moved = _mm512_mask_mov_epi64(moved, 0xC0, z);  // lane 3 as it is (its factors are 0)
  // Sum of the four lanes, left in lane 0.
  moved = _mm512_xor_si512(moved, _mm512_shuffle_i64x2(moved, moved, 0x4E));
  moved = _mm512_xor_si512(moved, _mm512_shuffle_i64x2(moved, moved, 0xB1));
  return FinishClmul(engine, _mm512_castsi512_si128(moved), data, length);
}

}  // namespace morvane::crc_internal

#endif  // MORVANE_CRC_X86_64

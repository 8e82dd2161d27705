// Folding on 512-bit vectors with VPCLMULQDQ: four 128-bit lanes per register,
// so four registers cover 256 bytes and move forward by x^2048 at a time.
#define MORVANE_FOLD_TARGET \
  __attribute__((target("avx512f,avx512bw,avx512vl,vpclmulqdq,pclmul,sse4.1")))
#include "crc_fold_x86.h"

#if MORVANE_CRC_X86_64

namespace morvane::crc_internal {
namespace {

// All ones in the last 128-bit lane.
alignas(64) constexpr std::uint64_t kLastLane[8] = {
    0, 0, 0, 0, 0, 0, ~std::uint64_t{0}, ~std::uint64_t{0}};

struct Vector512 {
  using Type = __m512i;
  static constexpr std::size_t kBytes = 64;
  static constexpr FoldPair FoldConstants::*kBy[4] = {
      &FoldConstants::by_512, &FoldConstants::by_1024, &FoldConstants::by_1536,
      &FoldConstants::by_2048};
  static constexpr std::size_t kPrefetchDistance = 4096;

  MORVANE_FOLD_TARGET static Type Load(const unsigned char* p) { return _mm512_loadu_si512(p); }
  // The same two factors for every lane.
  MORVANE_FOLD_TARGET static Type Factors(const FoldPair& pair) {
    return _mm512_broadcast_i32x4(Factors128(pair));
  }
  MORVANE_FOLD_TARGET static Type Fold(Type x, Type k, Type data) {
    const __m512i high = _mm512_clmulepi64_epi128(x, k, 0x00);
    const __m512i low = _mm512_clmulepi64_epi128(x, k, 0x11);
    return _mm512_ternarylogic_epi64(high, low, data, 0x96);  // three-way exclusive-or
  }
  MORVANE_FOLD_TARGET static Type Register(std::uint32_t crc) {
    return _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(crc)));
  }
  MORVANE_FOLD_TARGET static Type Xor(Type a, Type b) { return _mm512_xor_si512(a, b); }
  // Lanes 0, 1 and 2 move forward by 384, 256 and 128 bits onto lane 3.
  MORVANE_FOLD_TARGET static __m128i ToLane(Type x, const FoldConstants& fold) {
    const __m512i lane_factors = _mm512_loadu_si512(fold.lanes_onto_last);
    // Lane 3 stays as it is (its factors are 0): x and kLastLane, plus the
    // products of the low halves, in one three-way operation (0x6A: a & b ^ c).
    const __m512i low_and_last = _mm512_ternarylogic_epi64(
        x, _mm512_load_si512(kLastLane), _mm512_clmulepi64_epi128(x, lane_factors, 0x00), 0x6A);
    __m512i moved = _mm512_xor_si512(low_and_last, _mm512_clmulepi64_epi128(x, lane_factors, 0x11));
    // Sum of the four lanes, left in lane 0.
    moved = _mm512_xor_si512(moved, _mm512_shuffle_i64x2(moved, moved, 0x4E));
    moved = _mm512_xor_si512(moved, _mm512_shuffle_i64x2(moved, moved, 0xB1));
    return _mm512_castsi512_si128(moved);
  }
};

}  // namespace

MORVANE_FOLD_ENTRY(UpdateFold512, Vector512)

MORVANE_FOLD_TARGET std::uint32_t UpdateFold512Crc32c(const CrcEngine& engine, std::uint32_t crc,
                                                      const unsigned char* data,
                                                      std::size_t length) {
  // Below this the crc32 instruction's chains finish before the folding has
  // paid for its set-up and reduction.
  constexpr std::size_t kInstructionBelow = 512;
  if (length < kInstructionBelow) return UpdateCrc32Sse42(engine, crc, data, length);
  return FoldUpdate<Vector512>(engine, crc, data, length);
}

}  // namespace morvane::crc_internal

#endif  // MORVANE_CRC_X86_64

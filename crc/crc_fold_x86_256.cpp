// Folding on 256-bit vectors with VPCLMULQDQ and AVX2, for CPUs that have the
// wide carry-less multiply without AVX-512: two 128-bit lanes per register,
// so four registers cover 128 bytes and move forward by x^1024 at a time.
#define MORVANE_FOLD_TARGET __attribute__((target("avx2,vpclmulqdq,pclmul,sse4.1")))
#include "crc_fold_x86.h"

#if MORVANE_CRC_X86_64

namespace morvane::crc_internal {
namespace {

struct Vector256 {
  using Type = __m256i;
  static constexpr std::size_t kBytes = 32;
  static constexpr FoldPair FoldConstants::*kBy[4] = {
      &FoldConstants::by_256, &FoldConstants::by_512, &FoldConstants::by_768,
      &FoldConstants::by_1024};
  static constexpr std::size_t kPrefetchDistance = 4096;

  MORVANE_FOLD_TARGET static Type Load(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  // The same two factors for both lanes.
  MORVANE_FOLD_TARGET static Type Factors(const FoldPair& pair) {
    return _mm256_broadcastsi128_si256(Factors128(pair));
  }
  MORVANE_FOLD_TARGET static Type Fold(Type x, Type k, Type data) {
    const __m256i high = _mm256_clmulepi64_epi128(x, k, 0x00);
    const __m256i low = _mm256_clmulepi64_epi128(x, k, 0x11);
    return _mm256_xor_si256(_mm256_xor_si256(high, low), data);
  }
  MORVANE_FOLD_TARGET static Type Register(std::uint32_t crc) {
    return _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(crc)));
  }
  MORVANE_FOLD_TARGET static Type Xor(Type a, Type b) { return _mm256_xor_si256(a, b); }
  // Lane 0 moves forward by 128 bits onto lane 1.
  MORVANE_FOLD_TARGET static __m128i ToLane(Type x, const FoldConstants& fold) {
    return Fold128(_mm256_castsi256_si128(x), Factors128(fold.by_128),
                   _mm256_extracti128_si256(x, 1));
  }
};

}  // namespace

MORVANE_FOLD_ENTRY(UpdateFold256, Vector256)

}  // namespace morvane::crc_internal

#endif  // MORVANE_CRC_X86_64

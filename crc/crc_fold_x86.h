#pragma once
// x86-64 folding, one template for every vector width. The data are a
// polynomial M; the register after M is M x^32 mod P (the start value is added
// into the first four bytes). Four vector accumulators each stand for a part of
// M congruent mod P; moving one forward over four vectors of data multiplies
// each of its 128-bit lanes by x^(4 * vector bits), done as two carry-less
// products of the lane's halves with the factors of that distance. At the end
// the accumulators are folded into one, its lanes into one 128-bit
// accumulator, the remaining 16-byte blocks into that, then the last 1 to 15
// bytes (shuffled into place, see FoldTail), and it is reduced to 32 bits by
// two more folds and a Barrett step. All factors come from the engine,
// computed for its polynomial.
//
// Included by one source file per vector width, which first defines
// MORVANE_FOLD_TARGET (the target attribute of that width) and, after this
// header, the vector type's operations (see Vector128 below), and then
// defines its entry point with MORVANE_FOLD_ENTRY. Everything here has internal linkage, so each
// width gets its own copy compiled for its own instruction set.
#include "crc_engine.h"

#if MORVANE_CRC_X86_64

#ifndef MORVANE_FOLD_TARGET
#error "define MORVANE_FOLD_TARGET before including crc_fold_x86.h"
#endif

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

namespace morvane::crc_internal {
namespace {

// The folding starts from one whole block; shorter inputs go through the tables.
constexpr std::size_t kFoldMinimum = 16;
// Inputs from this long on are read with prefetching (see FoldUpdate).
constexpr std::size_t kPrefetchFrom = 65536;

MORVANE_FOLD_TARGET inline __m128i Factors128(const FoldPair& pair) {
  return _mm_set_epi64x(static_cast<long long>(pair.low_half),
                        static_cast<long long>(pair.high_half));
}

// x moved forward by the distance of k, plus the data found there.
MORVANE_FOLD_TARGET inline __m128i Fold128(__m128i x, __m128i k, __m128i data) {
  const __m128i high = _mm_clmulepi64_si128(x, k, 0x00);
  const __m128i low = _mm_clmulepi64_si128(x, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), data);
}

// The 128-bit vector: one lane.
struct Vector128 {
  using Type = __m128i;
  static constexpr std::size_t kBytes = 16;
  // The factors that move a vector forward by one, two, three and four vectors.
  static constexpr FoldPair FoldConstants::*kBy[4] = {
      &FoldConstants::by_128, &FoldConstants::by_256, &FoldConstants::by_384,
      &FoldConstants::by_512};
  static constexpr std::size_t kPrefetchDistance = 4096;

  MORVANE_FOLD_TARGET static Type Load(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  MORVANE_FOLD_TARGET static Type Factors(const FoldPair& pair) { return Factors128(pair); }
  MORVANE_FOLD_TARGET static Type Fold(Type x, Type k, Type data) { return Fold128(x, k, data); }
  // The register value in the lowest four bytes, all else 0.
  MORVANE_FOLD_TARGET static Type Register(std::uint32_t crc) {
    return _mm_cvtsi32_si128(static_cast<int>(crc));
  }
  MORVANE_FOLD_TARGET static Type Xor(Type a, Type b) { return _mm_xor_si128(a, b); }
  // The lanes folded onto the last one.
  MORVANE_FOLD_TARGET static __m128i ToLane(Type x, const FoldConstants&) { return x; }
};

// The register for an accumulator A (reflected in 128 bits): A x^32 mod P.
MORVANE_FOLD_TARGET inline std::uint32_t Reduce(const FoldConstants& fold, __m128i a) {
  const __m128i constants =
      _mm_set_epi64x(static_cast<long long>(fold.barrett_mu), static_cast<long long>(fold.x96));
  // A x^32 = A_high x^96 + A_low x^32: the high half times (x^96 mod P) plus the
  // low half, which read in 96 bits already stands for A_low x^32. V, 96 bits.
  const __m128i v = _mm_xor_si128(_mm_clmulepi64_si128(a, constants, 0x00), _mm_srli_si128(a, 8));
  // Barrett: V = V_top x^32 + V_low; its quotient by P is
  // q = floor(V_top floor(x^96 / P) / x^64) = V_top + floor(V_top mu / x^64),
  // mu = floor(x^96 / P) - x^64. V_top is the low quadword of v; the product
  // (127 bits) has its top 63 coefficients one bit below q's places.
  const __m128i t = _mm_clmulepi64_si128(v, constants, 0x10);
  const __m128i q = _mm_xor_si128(v, _mm_slli_epi64(t, 1));
  // The remainder V + q P: its low 32 coefficients are bits 64..95.
  const __m128i qp =
      _mm_clmulepi64_si128(q, _mm_cvtsi64_si128(static_cast<long long>(fold.polynomial)), 0x00);
  return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(v, qp), 2));
}

// The accumulator x (the 16 bytes just before data) followed by the last
// 1 to 15 bytes as one accumulator: the 16 bytes that end the message (x's
// last 16 - r bytes, then the r new ones) plus x's first r bytes, zero-filled
// in front to a block of their own, folded forward by 128 bits. The new bytes
// come from a load that ends at the message's end and starts inside x's bytes.
MORVANE_FOLD_TARGET inline __m128i FoldTail(__m128i x, __m128i by_128, const unsigned char* data,
                                            std::size_t r) {
  const __m128i up = Vector128::Load(kShiftControls + r);
  const __m128i down = Vector128::Load(kShiftControls + 16 + r);
  const __m128i last = Vector128::Load(data + r - 16);
  const __m128i end_block = _mm_blendv_epi8(_mm_shuffle_epi8(x, down), last, down);
  return Fold128(_mm_shuffle_epi8(x, up), by_128, end_block);
}

// Folds the remaining 16-byte blocks into the accumulator x, then the last
// bytes (fewer than 16), and reduces it to a register value. At least 16 bytes
// of the message lie before data.
MORVANE_FOLD_TARGET inline std::uint32_t Finish(const CrcEngine& engine, __m128i x,
                                                const unsigned char* data, std::size_t length) {
  const __m128i by_128 = Factors128(engine.fold.by_128);
  for (; length >= 16; data += 16, length -= 16) x = Fold128(x, by_128, Vector128::Load(data));
  if (length != 0) x = FoldTail(x, by_128, data, length);
  return Reduce(engine.fold, x);
}

// Moves the four accumulators forward over one stride of data (four vectors)
// and adds it in.
template <class V>
MORVANE_FOLD_TARGET inline void FoldStride(typename V::Type& x0, typename V::Type& x1,
                                           typename V::Type& x2, typename V::Type& x3,
                                           typename V::Type by_four, const unsigned char* data) {
  constexpr std::size_t kVector = V::kBytes;
  x0 = V::Fold(x0, by_four, V::Load(data));
  x1 = V::Fold(x1, by_four, V::Load(data + kVector));
  x2 = V::Fold(x2, by_four, V::Load(data + 2 * kVector));
  x3 = V::Fold(x3, by_four, V::Load(data + 3 * kVector));
}

template <class V>
MORVANE_FOLD_TARGET std::uint32_t FoldUpdate(const CrcEngine& engine, std::uint32_t crc,
                                             const unsigned char* data, std::size_t length) {
  using Type = typename V::Type;
  constexpr std::size_t kVector = V::kBytes;
  constexpr std::size_t kStride = 4 * kVector;
  if (length < kStride) {
    // Fewer bytes than four vectors: the narrowest width does as well.
    if constexpr (kVector > 16) {
      return FoldUpdate<Vector128>(engine, crc, data, length);
    } else {
      if (length < kFoldMinimum) return UpdateSlicing(engine, crc, data, length);
      return Finish(engine, V::Xor(V::Load(data), V::Register(crc)), data + 16, length - 16);
    }
  }
  Type x0 = V::Xor(V::Load(data), V::Register(crc));
  Type x1 = V::Load(data + kVector);
  Type x2 = V::Load(data + 2 * kVector);
  Type x3 = V::Load(data + 3 * kVector);
  data += kStride;
  length -= kStride;
  const Type by_four = V::Factors(engine.fold.*V::kBy[3]);
  // Two strides a turn: fewer loop instructions beside the products (on the
  // 512-bit tier the main loop ran at 0.9 x the rate of the peer's without).
  if constexpr (V::kPrefetchDistance != 0) {
    // Over long inputs, asking for the lines a few kilobytes ahead keeps more
    // reads from memory in flight than the hardware prefetcher alone does.
    // Shorter ones are mostly in the caches already (a block just read into a
    // buffer), where the requests would only be more instructions.
    if (length >= kPrefetchFrom) {
      for (; length >= V::kPrefetchDistance + 2 * kStride;
           data += 2 * kStride, length -= 2 * kStride) {
        for (std::size_t line = 0; line < 2 * kStride; line += 64)
          _mm_prefetch(reinterpret_cast<const char*>(data + V::kPrefetchDistance + line),
                       _MM_HINT_T0);
        FoldStride<V>(x0, x1, x2, x3, by_four, data);
        FoldStride<V>(x0, x1, x2, x3, by_four, data + kStride);
      }
    }
  }
  for (; length >= 2 * kStride; data += 2 * kStride, length -= 2 * kStride) {
    FoldStride<V>(x0, x1, x2, x3, by_four, data);
    FoldStride<V>(x0, x1, x2, x3, by_four, data + kStride);
  }
  if (length >= kStride) {
    FoldStride<V>(x0, x1, x2, x3, by_four, data);
    data += kStride;
    length -= kStride;
  }
  // The four accumulators onto the last one, each moved by its own distance:
  // the products do not wait for one another.
  const Type by_one = V::Factors(engine.fold.*V::kBy[0]);
  Type x = V::Fold(x0, V::Factors(engine.fold.*V::kBy[2]), x3);
  x = V::Fold(x1, V::Factors(engine.fold.*V::kBy[1]), x);
  x = V::Fold(x2, by_one, x);
  if constexpr (kVector > 16) {
    for (; length >= kVector; data += kVector, length -= kVector)
      x = V::Fold(x, by_one, V::Load(data));
  }
  return Finish(engine, V::ToLane(x, engine.fold), data, length);
}

}  // namespace
}  // namespace morvane::crc_internal

// The update function `name` of one width, folding vectors of `vector`.
#define MORVANE_FOLD_ENTRY(name, vector)                                                  \
  MORVANE_FOLD_TARGET std::uint32_t name(const CrcEngine& engine, std::uint32_t crc,      \
                                         const unsigned char* data, std::size_t length) { \
    return FoldUpdate<vector>(engine, crc, data, length);                                 \
  }

#endif  // MORVANE_CRC_X86_64

// x86-64 folding with PCLMULQDQ. The data are a polynomial M; the register
// after M is M x^32 mod P (the start value is added into the first four bytes).
// Four 128-bit accumulators each stand for a part of M congruent mod P; moving
// one forward over 64 bytes multiplies it by x^512, done as two carry-less
// products of its halves with x^576 mod P and x^512 mod P. At the end the
// accumulators are folded into one, which is reduced to 32 bits by two more
// folds and a Barrett step. All factors come from the engine, computed for its
// polynomial.
#include "crc_engine.h"

#if MORVANE_CRC_X86_64

#include <cpuid.h>
#include <immintrin.h>

#define MORVANE_TARGET_CLMUL __attribute__((target("pclmul,sse4.1")))

namespace morvane::crc_internal {
namespace {

struct CpuFeatures {
  bool clmul = false;
  bool clmul_avx512 = false;
};

CpuFeatures DetectCpuFeatures() {
  CpuFeatures features;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return features;
  const bool pclmul = ecx & (1u << 1);
  const bool sse41 = ecx & (1u << 19);
  const bool osxsave = ecx & (1u << 27);
  features.clmul = pclmul && sse41;
  if (!features.clmul || !osxsave) return features;
  unsigned xcr0_low = 0, xcr0_high = 0;
  __asm__ volatile("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  // The system saves SSE, AVX, the opmask and both halves of the ZMM state.
  const bool zmm_state = (xcr0_low & 0xE6u) == 0xE6u;
  if (!zmm_state || __get_cpuid_max(0, nullptr) < 7) return features;
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  const bool avx2 = ebx & (1u << 5);
  const bool avx512f = ebx & (1u << 16);
  const bool avx512bw = ebx & (1u << 30);
  const bool avx512vl = ebx & (1u << 31);
  const bool vpclmulqdq = ecx & (1u << 10);
  features.clmul_avx512 = avx2 && avx512f && avx512bw && avx512vl && vpclmulqdq;
  return features;
}

const CpuFeatures& Features() {
  static const CpuFeatures features = DetectCpuFeatures();
  return features;
}

MORVANE_TARGET_CLMUL inline __m128i Load(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

MORVANE_TARGET_CLMUL inline __m128i Factors(const FoldPair& pair) {
  return _mm_set_epi64x(static_cast<long long>(pair.low_half),
                        static_cast<long long>(pair.high_half));
}

// x moved forward by the distance of k, plus the data found there.
MORVANE_TARGET_CLMUL inline __m128i Fold(__m128i x, __m128i k, __m128i data) {
  const __m128i high = _mm_clmulepi64_si128(x, k, 0x00);
  const __m128i low = _mm_clmulepi64_si128(x, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), data);
}

// The register for an accumulator A (reflected in 128 bits): A x^32 mod P.
MORVANE_TARGET_CLMUL std::uint32_t Reduce(const FoldConstants& fold, __m128i a) {
  const __m128i low_dword = _mm_set_epi32(0, 0, 0, -1);
  const __m128i powers =
      _mm_set_epi64x(static_cast<long long>(fold.x64), static_cast<long long>(fold.x96));
  // A x^32 = A_high x^96 + A_low x^32: the high half times (x^96 mod P) plus the
  // low half, which read in 96 bits already stands for A_low x^32. 96 bits.
  const __m128i v = _mm_xor_si128(_mm_clmulepi64_si128(a, powers, 0x00), _mm_srli_si128(a, 8));
  // V = V_high x^64 + V_low, V_high 32 bits: V_high (x^64 mod P) + V_low. 64 bits.
  const __m128i w = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(v, low_dword), powers, 0x10),
                                  _mm_srli_si128(v, 4));
  // Barrett: quotient q = floor(W_high mu / x^32), remainder W + q P; its low
  // 32 coefficients are bits 32..63.
  const __m128i barrett = _mm_set_epi64x(static_cast<long long>(fold.polynomial),
                                         static_cast<long long>(fold.barrett_mu));
  const __m128i t = _mm_clmulepi64_si128(_mm_and_si128(w, low_dword), barrett, 0x00);
  const __m128i qp = _mm_clmulepi64_si128(_mm_and_si128(t, low_dword), barrett, 0x10);
  return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(w, qp), 1));
}

// Below this the tables are faster than setting up the folding.
constexpr std::size_t kClmulMinimum = 32;

}  // namespace

bool CpuHasClmul() {
  return Features().clmul;
}
bool CpuHasClmulAvx512() {
  return Features().clmul_avx512;
}

MORVANE_TARGET_CLMUL std::uint32_t FinishClmul(const CrcEngine& engine, __m128i x,
                                               const unsigned char* data, std::size_t length) {
  const __m128i by_128 = Factors(engine.fold.by_128);
  for (; length >= 16; data += 16, length -= 16) x = Fold(x, by_128, Load(data));
  return UpdateSlicing(engine, Reduce(engine.fold, x), data, length);
}

MORVANE_TARGET_CLMUL std::uint32_t UpdateClmul(const CrcEngine& engine, std::uint32_t crc,
                                               const unsigned char* data, std::size_t length) {
  if (length < kClmulMinimum) return UpdateSlicing(engine, crc, data, length);
  const __m128i first = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
  if (length < 64) return FinishClmul(engine, first, data + 16, length - 16);

  __m128i x0 = first;
  __m128i x1 = Load(data + 16);
  __m128i x2 = Load(data + 32);
  __m128i x3 = Load(data + 48);
  data += 64;
  length -= 64;
  const __m128i by_512 = Factors(engine.fold.by_512);
  for (; length >= 64; data += 64, length -= 64) {
    x0 = Fold(x0, by_512, Load(data));
    x1 = Fold(x1, by_512, Load(data + 16));
    x2 = Fold(x2, by_512, Load(data + 32));
    x3 = Fold(x3, by_512, Load(data + 48));
  }
  const __m128i by_128 = Factors(engine.fold.by_128);
  __m128i x = Fold(x0, by_128, x1);
  x = Fold(x, by_128, x2);
  x = Fold(x, by_128, x3);
  return FinishClmul(engine, x, data, length);
}

}  // namespace morvane::crc_internal

#endif  // MORVANE_CRC_X86_64

// What the CPU offers the engine's paths, read once.
#include "crc_engine.h"

#if MORVANE_CRC_X86_64
#include <cpuid.h>
#endif

namespace morvane::crc_internal {
namespace {

#if MORVANE_CRC_X86_64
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
#else
CpuFeatures DetectCpuFeatures() {
  return {};
}
#endif

}  // namespace

const CpuFeatures& Cpu() {
  static const CpuFeatures features = DetectCpuFeatures();
  return features;
}

}  // namespace morvane::crc_internal

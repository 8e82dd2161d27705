// What the CPU offers the engine's paths: cpuid and xgetbv on x86-64, the
// hardware capabilities the system reports (through the platform's table) on
// ARM64.
#include "crc_engine.h"

#if MORVANE_CRC_X86_64
#include <cpuid.h>
#endif
#if MORVANE_CRC_ARM64
#include <asm/hwcap.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/auxv.h>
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
  const bool sse42 = ecx & (1u << 20);
  const bool osxsave = ecx & (1u << 27);
  const bool avx = ecx & (1u << 28);
  features.clmul = pclmul && sse41;
  // The streams of the crc32 instruction are joined with PCLMULQDQ.
  features.crc32_sse42 = features.clmul && sse42;
  if (!features.clmul || !osxsave) return features;
  unsigned xcr0_low = 0, xcr0_high = 0;
  __asm__ volatile("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  // The system saves the SSE and AVX state; for 512 bits also the opmask and
  // both halves of the ZMM state.
  const bool ymm_state = (xcr0_low & 0x06u) == 0x06u;
  const bool zmm_state = (xcr0_low & 0xE6u) == 0xE6u;
  features.clmul_avx = ymm_state && avx;
  if (!ymm_state || __get_cpuid_max(0, nullptr) < 7) return features;
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  const bool avx2 = ebx & (1u << 5);
  const bool avx512f = ebx & (1u << 16);
  const bool avx512bw = ebx & (1u << 30);
  const bool avx512vl = ebx & (1u << 31);
  const bool vpclmulqdq = ecx & (1u << 10);
  features.clmul_avx2 = features.clmul_avx && avx2 && vpclmulqdq;
  features.clmul_avx512 = zmm_state && features.clmul_avx2 && avx512f && avx512bw && avx512vl;
  return features;
}
#elif MORVANE_CRC_ARM64
CpuFeatures DetectCpuFeatures() {
  const unsigned long hwcap = sys.getauxval(AT_HWCAP);
  CpuFeatures features;
  features.pmull = (hwcap & HWCAP_PMULL) != 0;
  features.crc32_arm = (hwcap & HWCAP_CRC32) != 0;
  return features;
}
#else
CpuFeatures DetectCpuFeatures() {
  return {};
}
#endif

CpuFeatures& Slot() {
  static CpuFeatures features = DetectCpuFeatures();
  return features;
}

}  // namespace

const CpuFeatures& Cpu() {
  return Slot();
}

void DetectCpu() {
  Slot() = DetectCpuFeatures();
}

}  // namespace morvane::crc_internal

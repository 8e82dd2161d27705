#pragma once
// Internal to crc/: the per-polynomial tables and constants behind
// CrcCalculator, and the update paths that share them. Every path computes the
// same running value: the reflected CRC register after the given bytes, without
// start value or final complement.
//
// Notation used by the folding paths. A polynomial X of degree below n is held
// "reflected in n bits" when bit j stands for the coefficient of x^(n-1-j);
// the CRC register itself is X reflected in 32 bits, and 16 bytes loaded
// little-endian are the message polynomial reflected in 128 bits. A carry-less
// product of X reflected in a bits and Y reflected in b bits is XY reflected in
// a+b-1 bits.
#include <morvane/crc/crc_calculator.h>

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MORVANE_CRC_X86_64 1
#endif
#if defined(__aarch64__) && defined(__linux__) && (defined(__GNUC__) || defined(__clang__))
#define MORVANE_CRC_ARM64 1
#endif

namespace morvane::crc_internal {

inline constexpr int kSlices = 16;  // slicing-by-16: tables for 0 to 15 trailing bytes
// The portable path runs four streams side by side, each over its own stretch
// of this many bytes, and joins them through the shift table.
inline constexpr std::size_t kStreams = 4;
inline constexpr std::size_t kStreamStretch = 256;
static_assert(kStreamStretch % 16 == 0, "stretches are whole slicing steps");

// Multipliers for one 128-bit lane: the first multiplies the lane's low
// quadword (the high-degree half), the second its high quadword.
struct FoldPair {
  std::uint64_t high_half;
  std::uint64_t low_half;
};

struct FoldConstants {
  FoldPair by_128;  // one 16-byte block
  FoldPair by_256;
  FoldPair by_384;
  FoldPair by_512;  // four 16-byte blocks (or one 64-byte vector)
  FoldPair by_768;
  FoldPair by_1024;  // four 32-byte vectors
  FoldPair by_1536;
  FoldPair by_2048;  // four 64-byte vectors
  // The lanes of a 64-byte vector onto its last one: copies of by_384, by_256
  // and by_128, and nothing for the last lane, laid out for one 64-byte load.
  FoldPair lanes_onto_last[4];
  std::uint64_t x96;         // x^96 mod P, reflected in 33 bits
  std::uint64_t barrett_mu;  // floor(x^96 / P) - x^64, reflected in 64 bits
  std::uint64_t polynomial;  // P itself (degree 32), reflected in 33 bits
};

// Byte-shuffle controls of the folding paths' last 1 to 15 bytes: 16 bytes from offset r move a
// vector's bytes up by 16 - r places, 16 bytes from offset 16 + r move them down by r places; a set
// top bit gives a zero byte (and, for blending, marks the bytes moved out).
alignas(64) inline constexpr unsigned char kShiftControls[48] = {
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
    0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,   15,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

struct CrcEngine;
using UpdateFunction = std::uint32_t (*)(const CrcEngine& engine, std::uint32_t crc,
                                         const unsigned char* data, std::size_t length);

struct alignas(64) CrcEngine {
  // table[0] is the byte table; table[k][i] is the register after byte i and
  // k zero bytes, from a register of 0.
  std::uint32_t table[kSlices][256];
  // shift[k][i]: a register holding byte i at byte position k (all else 0)
  // after kStreamStretch zero bytes.
  std::uint32_t shift[4][256];
  FoldConstants fold;
  std::uint32_t polynomial;
  // The path this engine runs, chosen when it is built, and its function.
  CrcPath path;
  UpdateFunction update;
};

// Fills every table and constant for a reflected polynomial (bit 0 is x^31)
// and chooses the path: the active one, or the fastest for this polynomial.
void InitEngine(CrcEngine& engine, std::uint32_t polynomial);

// Sets the engine's path and function from the table of paths (crc_paths.cpp):
// the forced path when it serves the polynomial, otherwise the fastest for it.
void ChoosePath(CrcEngine& engine);

// Product of two polynomials reflected in 32 bits, mod P. Horner's rule from
// the high-degree end of a (bit 0): multiply by x, add b where a has a term.
constexpr std::uint32_t MultiplyMod(std::uint32_t polynomial, std::uint32_t a, std::uint32_t b) {
  std::uint32_t product = 0;
  for (int bit = 0; bit < 32; ++bit) {
    product = (product >> 1) ^ ((product & 1) ? polynomial : 0);  // times x
    if (a & (1u << bit)) product ^= b;
  }
  return product;
}

// x^n mod P, reflected in 32 bits.
constexpr std::uint32_t XPowerMod(std::uint32_t polynomial, std::uint64_t n) {
  std::uint32_t result = 0x80000000u;  // x^0
  std::uint32_t square = 0x40000000u;  // x^1, x^2, x^4, ...
  for (; n != 0; n >>= 1) {
    if (n & 1) result = MultiplyMod(polynomial, result, square);
    square = MultiplyMod(polynomial, square, square);
  }
  return result;
}

std::uint32_t UpdateByteTable(const CrcEngine& engine, std::uint32_t crc, const unsigned char* data,
                              std::size_t length);
std::uint32_t UpdateSlicing(const CrcEngine& engine, std::uint32_t crc, const unsigned char* data,
                            std::size_t length);

// What the CPU (and the system, for the wider registers) supports. Read once;
// RedetectCrcPaths reads it again.
struct CpuFeatures {
  bool clmul = false;         // x86: PCLMULQDQ and SSE4.1
  bool clmul_avx = false;     // x86: the same and AVX, with the YMM state saved
  bool crc32_sse42 = false;   // x86: SSE4.2 (the crc32 instruction), with PCLMULQDQ
  bool clmul_avx2 = false;    // x86: AVX2 and VPCLMULQDQ, with the YMM state saved
  bool clmul_avx512 = false;  // x86: AVX-512 F, BW, VL and VPCLMULQDQ, ZMM state saved
  bool pmull = false;         // ARM64: PMULL on 64-bit elements
  bool crc32_arm = false;     // ARM64: the crc32 and crc32c instructions
};
const CpuFeatures& Cpu();
void DetectCpu();

#if MORVANE_CRC_X86_64
// Folding on 128-, 256- and 512-bit vectors (crc_fold_x86.h), the 128-bit
// one also in the AVX encoding.
std::uint32_t UpdateFold128(const CrcEngine& engine, std::uint32_t crc, const unsigned char* data,
                            std::size_t length);
std::uint32_t UpdateFold128Avx(const CrcEngine& engine, std::uint32_t crc,
                               const unsigned char* data, std::size_t length);
std::uint32_t UpdateFold256(const CrcEngine& engine, std::uint32_t crc, const unsigned char* data,
                            std::size_t length);
std::uint32_t UpdateFold512(const CrcEngine& engine, std::uint32_t crc, const unsigned char* data,
                            std::size_t length);
// For 82F63B78 with SSE4.2: the crc32 instruction for short inputs, the
// 512-bit folding for the others.
std::uint32_t UpdateFold512Crc32c(const CrcEngine& engine, std::uint32_t crc,
                                  const unsigned char* data, std::size_t length);
// The crc32 instruction, for 82F63B78 only.
std::uint32_t UpdateCrc32Sse42(const CrcEngine& engine, std::uint32_t crc,
                               const unsigned char* data, std::size_t length);
#endif
#if MORVANE_CRC_ARM64
// Folding with PMULL, any polynomial.
std::uint32_t UpdatePmull(const CrcEngine& engine, std::uint32_t crc, const unsigned char* data,
                          std::size_t length);
// The crc32 and crc32c instructions, for EDB88320 and 82F63B78 only.
std::uint32_t UpdateCrc32Arm(const CrcEngine& engine, std::uint32_t crc, const unsigned char* data,
                             std::size_t length);
std::uint32_t UpdateCrc32cArm(const CrcEngine& engine, std::uint32_t crc, const unsigned char* data,
                              std::size_t length);
#endif

}  // namespace morvane::crc_internal

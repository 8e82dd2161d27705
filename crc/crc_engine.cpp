// Tables, folding constants and the choice of path. The constants are derived
// from the polynomial here, so every path serves every polynomial alike.
#include "crc_engine.h"

#include <morvane/crc/crc_calculator.h>
#include <morvane/crc/crc_path_hooks.h>

#include <atomic>

namespace morvane::crc_internal {
namespace {

std::uint64_t ReverseBits(std::uint64_t value, int width) {
  std::uint64_t reversed = 0;
  for (int i = 0; i < width; ++i) reversed |= ((value >> i) & 1) << (width - 1 - i);
  return reversed;
}

// A factor that, in the low quadword of a carry-less product with a polynomial
// reflected in 64 bits, multiplies it by x^n and leaves the product reflected in
// 128 bits: x^33 (x^(n-33) mod P) has its terms at x^33..x^64, which are bits
// 31..0 of a quadword read with bit j standing for x^(64-j).
std::uint64_t FoldFactor(std::uint32_t polynomial, unsigned n) {
  return XPowerMod(polynomial, n - 33);
}

// Folding a 128-bit lane forward by `distance` bits multiplies its high-degree
// half by x^(distance+64) and its low-degree half by x^distance.
FoldPair FoldBy(std::uint32_t polynomial, unsigned distance) {
  return {FoldFactor(polynomial, distance + 64), FoldFactor(polynomial, distance)};
}

// floor(x^96 / P) - x^64 by long division, in normal bit order (bit d is x^d):
// the quotient has degree 64, and its x^64 term leaves the 64-bit register.
std::uint64_t BarrettQuotient(std::uint32_t polynomial) {
  const std::uint64_t divisor = (std::uint64_t{1} << 32) | ReverseBits(polynomial, 32);
  std::uint64_t remainder = 0;
  std::uint64_t quotient = 0;
  for (int degree = 96; degree >= 0; --degree) {
    remainder = (remainder << 1) | (degree == 96 ? 1 : 0);
    quotient <<= 1;
    if (remainder & (std::uint64_t{1} << 32)) {
      remainder ^= divisor;
      quotient |= 1;
    }
  }
  return quotient;
}

}  // namespace

void InitEngine(CrcEngine& engine, std::uint32_t polynomial) {
  engine.polynomial = polynomial;
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ polynomial : c >> 1;
    engine.table[0][i] = c;
  }
  for (int slice = 1; slice < kSlices; ++slice) {
    for (int i = 0; i < 256; ++i) {
      const std::uint32_t previous = engine.table[slice - 1][i];
      engine.table[slice][i] = (previous >> 8) ^ engine.table[0][previous & 0xFF];
    }
  }
  // The shift table is linear in its index: fill it from the 32 single bits,
  // each moved over the zero bytes 16 at a time with the slicing tables.
  for (int position = 0; position < 4; ++position) {
    std::uint32_t bit_images[8];
    for (int bit = 0; bit < 8; ++bit) {
      std::uint32_t c = std::uint32_t{1} << (8 * position + bit);
      for (std::size_t zeros = 0; zeros < kStreamStretch; zeros += 16) {
        c = engine.table[15][c & 0xFF] ^ engine.table[14][(c >> 8) & 0xFF] ^
            engine.table[13][(c >> 16) & 0xFF] ^ engine.table[12][c >> 24];
      }
      bit_images[bit] = c;
    }
    for (int i = 0; i < 256; ++i) {
      std::uint32_t image = 0;
      for (int bit = 0; bit < 8; ++bit)
        if (i & (1 << bit)) image ^= bit_images[bit];
      engine.shift[position][i] = image;
    }
  }

  FoldConstants& fold = engine.fold;
  fold.by_128 = FoldBy(polynomial, 128);
  fold.by_256 = FoldBy(polynomial, 256);
  fold.by_384 = FoldBy(polynomial, 384);
  fold.by_512 = FoldBy(polynomial, 512);
  fold.by_768 = FoldBy(polynomial, 768);
  fold.by_1024 = FoldBy(polynomial, 1024);
  fold.by_1536 = FoldBy(polynomial, 1536);
  fold.by_2048 = FoldBy(polynomial, 2048);
  fold.lanes_onto_last[0] = fold.by_384;
  fold.lanes_onto_last[1] = fold.by_256;
  fold.lanes_onto_last[2] = fold.by_128;
  fold.lanes_onto_last[3] = {0, 0};
  // A value reflected in 32 bits becomes the same value reflected in 33 bits
  // by one shift to the left.
  fold.x96 = std::uint64_t{XPowerMod(polynomial, 96)} << 1;
  fold.barrett_mu = ReverseBits(BarrettQuotient(polynomial), 64);
  fold.polynomial = (std::uint64_t{polynomial} << 1) | 1;
  ChoosePath(engine);
}

}  // namespace morvane::crc_internal

namespace morvane {
namespace {

using crc_internal::UpdateFunction;

constexpr std::uint32_t kCastagnoliPolynomial = 0x82F63B78;

// The update function of a path this build has, for a polynomial it serves;
// none otherwise.
UpdateFunction PathFunction(CrcPath path, std::uint32_t polynomial) {
  if (!CrcPathServes(path, polynomial)) return nullptr;
  switch (path) {
    case CrcPath::kByteTable:
      return crc_internal::UpdateByteTable;
    case CrcPath::kSlicing:
      return crc_internal::UpdateSlicing;
#if MORVANE_CRC_X86_64
    case CrcPath::kClmul:
      return crc_internal::UpdateFold128;
    case CrcPath::kClmulAvx:
      return crc_internal::UpdateFold128Avx;
    case CrcPath::kClmulAvx2:
      return crc_internal::UpdateFold256;
    case CrcPath::kClmulAvx512:
      return polynomial == kCastagnoliPolynomial && crc_internal::Cpu().crc32_sse42
                 ? crc_internal::UpdateFold512Crc32c
                 : crc_internal::UpdateFold512;
    case CrcPath::kCrc32Sse42:
      return crc_internal::UpdateCrc32Sse42;
#endif
#if MORVANE_CRC_ARM64
    case CrcPath::kPmull:
      return crc_internal::UpdatePmull;
    case CrcPath::kCrc32Arm:
      return polynomial == kCastagnoliPolynomial ? crc_internal::UpdateCrc32cArm
                                                 : crc_internal::UpdateCrc32Arm;
#endif
    default:
      return nullptr;
  }
}

bool CpuSupports(CrcPath path) {
  const crc_internal::CpuFeatures& cpu = crc_internal::Cpu();
  switch (path) {
    case CrcPath::kByteTable:
    case CrcPath::kSlicing:
      return true;
    case CrcPath::kClmul:
      return cpu.clmul;
    case CrcPath::kClmulAvx:
      return cpu.clmul_avx;
    case CrcPath::kClmulAvx2:
      return cpu.clmul_avx2;
    case CrcPath::kClmulAvx512:
      return cpu.clmul_avx512;
    case CrcPath::kCrc32Sse42:
      return cpu.crc32_sse42;
    case CrcPath::kPmull:
      return cpu.pmull;
    case CrcPath::kCrc32Arm:
      return cpu.crc32_arm;
  }
  return false;
}

// A dedicated instruction the general path gives way to for its polynomials,
// where it was measured faster than that path's folding: on x86-64 the crc32
// instruction beats 128-bit folding at every size, and 256-bit folding at
// every size up to 1 MiB (and matches it beyond); the 512-bit folding takes
// the instruction only for short inputs (UpdateFold512Crc32c). On ARM64 the
// instructions are taken wherever they exist (not measured here: no machine).
CrcPath DedicatedPathBeside(CrcPath general) {
  switch (general) {
    case CrcPath::kClmul:
    case CrcPath::kClmulAvx:
    case CrcPath::kClmulAvx2:
      return CrcPath::kCrc32Sse42;
    case CrcPath::kPmull:
    case CrcPath::kSlicing:
      return CrcPath::kCrc32Arm;
    default:
      return general;
  }
}

// The path in use for calculators built from now on: the fastest (kFastest),
// or the one forced.
constexpr std::uint8_t kFastest = 0xFF;
std::atomic<std::uint8_t> active_path{kFastest};

}  // namespace

std::string_view CrcPathName(CrcPath path) {
  switch (path) {
    case CrcPath::kByteTable:
      return "byte-table";
    case CrcPath::kSlicing:
      return "slicing";
    case CrcPath::kClmul:
      return "clmul";
    case CrcPath::kClmulAvx:
      return "clmul-avx";
    case CrcPath::kClmulAvx2:
      return "clmul-avx2";
    case CrcPath::kClmulAvx512:
      return "clmul-avx512";
    case CrcPath::kCrc32Sse42:
      return "crc32-sse42";
    case CrcPath::kPmull:
      return "pmull";
    case CrcPath::kCrc32Arm:
      return "crc32-arm";
  }
  return "unknown";
}

bool CrcPathServes(CrcPath path, std::uint32_t polynomial) {
  switch (path) {
    case CrcPath::kCrc32Sse42:
      return polynomial == kCastagnoliPolynomial;
    case CrcPath::kCrc32Arm:
      return polynomial == kCastagnoliPolynomial ||
             polynomial == CrcCalculator::kStandardPolynomial;
    default:
      return true;
  }
}

bool CrcPathAvailable(CrcPath path) {
  // Any polynomial the path serves tells whether this build has it.
  const std::uint32_t polynomial =
      CrcPathServes(path, kCastagnoliPolynomial) ? kCastagnoliPolynomial : 0;
  return PathFunction(path, polynomial) != nullptr && CpuSupports(path);
}

CrcPath BestCrcPath() {
  for (CrcPath path : {CrcPath::kClmulAvx512, CrcPath::kClmulAvx2, CrcPath::kClmulAvx,
                       CrcPath::kClmul, CrcPath::kPmull})
    if (CrcPathAvailable(path)) return path;
  return CrcPath::kSlicing;
}

CrcPath ActiveCrcPath() {
  const std::uint8_t path = active_path.load(std::memory_order_relaxed);
  return path == kFastest ? BestCrcPath() : static_cast<CrcPath>(path);
}

bool ForceCrcPath(CrcPath path) {
  if (!CrcPathAvailable(path)) return false;
  active_path.store(static_cast<std::uint8_t>(path), std::memory_order_relaxed);
  return true;
}

void ResetCrcPath() {
  active_path.store(kFastest, std::memory_order_relaxed);
}

void RedetectCrcPaths() {
  crc_internal::DetectCpu();
  ResetCrcPath();
}

namespace crc_internal {

void ChoosePath(CrcEngine& engine) {
  const std::uint8_t forced = active_path.load(std::memory_order_relaxed);
  CrcPath path = static_cast<CrcPath>(forced);
  if (forced == kFastest || !CrcPathServes(path, engine.polynomial)) {
    path = BestCrcPath();
    const CrcPath dedicated = DedicatedPathBeside(path);
    if (CrcPathAvailable(dedicated) && CrcPathServes(dedicated, engine.polynomial))
      path = dedicated;
  }
  engine.path = path;
  engine.update = PathFunction(path, engine.polynomial);
}

}  // namespace crc_internal
}  // namespace morvane

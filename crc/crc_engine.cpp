// Tables and folding constants. The constants are derived from the polynomial
// here, so every path serves every polynomial alike; crc_paths.cpp chooses the path.
#include "crc_engine.h"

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

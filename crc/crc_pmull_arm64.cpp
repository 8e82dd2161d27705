// ARM64 folding with PMULL: the 128-bit folding of crc_fold_x86.h (four
// accumulators over 64 bytes, moved forward by x^512, then one, then the
// Barrett reduction), with the same factors from the engine.
#include "crc_engine.h"

#if MORVANE_CRC_ARM64

#include <arm_neon.h>

#define MORVANE_PMULL_TARGET __attribute__((target("+crypto")))

namespace morvane::crc_internal {
namespace {

using Lane = uint64x2_t;

// The folding starts from one whole block; shorter inputs go through the tables.
constexpr std::size_t kFoldMinimum = 16;

MORVANE_PMULL_TARGET inline Lane Load(const unsigned char* p) {
  return vreinterpretq_u64_u8(vld1q_u8(p));
}

MORVANE_PMULL_TARGET inline Lane Multiply(std::uint64_t a, std::uint64_t b) {
  return vreinterpretq_u64_p128(vmull_p64(a, b));
}

// x moved forward by the distance of k, plus the data found there.
MORVANE_PMULL_TARGET inline Lane Fold(Lane x, const FoldPair& k, Lane data) {
  const Lane high = Multiply(vgetq_lane_u64(x, 0), k.high_half);
  const Lane low = Multiply(vgetq_lane_u64(x, 1), k.low_half);
  return veorq_u64(veorq_u64(high, low), data);
}

// The lane shifted towards its low end by `bytes` bytes, zeros coming in.
template <int kBytes>
MORVANE_PMULL_TARGET inline Lane ShiftDown(Lane x) {
  return vreinterpretq_u64_u8(vextq_u8(vreinterpretq_u8_u64(x), vdupq_n_u8(0), kBytes));
}

// The register for an accumulator A (reflected in 128 bits): A x^32 mod P, as
// in crc_fold_x86.h: one fold down to 96 bits and a Barrett step.
MORVANE_PMULL_TARGET std::uint32_t Reduce(const FoldConstants& fold, Lane a) {
  const Lane v = veorq_u64(Multiply(vgetq_lane_u64(a, 0), fold.x96), ShiftDown<8>(a));
  const std::uint64_t top = vgetq_lane_u64(v, 0);
  const std::uint64_t q = top ^ (vgetq_lane_u64(Multiply(top, fold.barrett_mu), 0) << 1);
  const Lane qp = Multiply(q, fold.polynomial);
  return vgetq_lane_u32(vreinterpretq_u32_u64(veorq_u64(v, qp)), 2);
}

// The accumulator x followed by the last 1 to 15 bytes as one accumulator,
// as FoldTail in crc_fold_x86.h does it (table lookups give 0 for the
// controls' out-of-range bytes, as the x86 shuffle does).
MORVANE_PMULL_TARGET inline Lane FoldTail(Lane x, const FoldPair& by_128, const unsigned char* data,
                                          std::size_t r) {
  const uint8x16_t bytes = vreinterpretq_u8_u64(x);
  const uint8x16_t up = vld1q_u8(kShiftControls + r);
  const uint8x16_t down = vld1q_u8(kShiftControls + 16 + r);
  const uint8x16_t moved_out = vcltzq_s8(vreinterpretq_s8_u8(down));
  const uint8x16_t end_block =
      vbslq_u8(moved_out, vld1q_u8(data + r - 16), vqtbl1q_u8(bytes, down));
  return Fold(vreinterpretq_u64_u8(vqtbl1q_u8(bytes, up)), by_128, vreinterpretq_u64_u8(end_block));
}

// Folds the remaining 16-byte blocks into x, then the last bytes, and reduces
// it. At least 16 bytes of the message lie before data.
MORVANE_PMULL_TARGET std::uint32_t Finish(const CrcEngine& engine, Lane x,
                                          const unsigned char* data, std::size_t length) {
  for (; length >= 16; data += 16, length -= 16) x = Fold(x, engine.fold.by_128, Load(data));
  if (length != 0) x = FoldTail(x, engine.fold.by_128, data, length);
  return Reduce(engine.fold, x);
}

}  // namespace

MORVANE_PMULL_TARGET std::uint32_t UpdatePmull(const CrcEngine& engine, std::uint32_t crc,
                                               const unsigned char* data, std::size_t length) {
  if (length < kFoldMinimum) return UpdateSlicing(engine, crc, data, length);
  const Lane first = veorq_u64(Load(data), vsetq_lane_u64(crc, vdupq_n_u64(0), 0));
  if (length < 64) return Finish(engine, first, data + 16, length - 16);
  Lane x0 = first;
  Lane x1 = Load(data + 16);
  Lane x2 = Load(data + 32);
  Lane x3 = Load(data + 48);
  data += 64;
  length -= 64;
  const FoldPair& by_512 = engine.fold.by_512;
  for (; length >= 64; data += 64, length -= 64) {
    x0 = Fold(x0, by_512, Load(data));
    x1 = Fold(x1, by_512, Load(data + 16));
    x2 = Fold(x2, by_512, Load(data + 32));
    x3 = Fold(x3, by_512, Load(data + 48));
  }
  // The four accumulators onto the last one, each moved by its own distance.
  Lane x = Fold(x0, engine.fold.by_384, x3);
  x = Fold(x1, engine.fold.by_256, x);
  x = Fold(x2, engine.fold.by_128, x);
  return Finish(engine, x, data, length);
}

}  // namespace morvane::crc_internal

#endif  // MORVANE_CRC_ARM64

#pragma once
// The same pseudo-random input for every benchmark that compares on it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvane::bench {

inline std::vector<std::uint8_t> RandomBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  std::uint64_t x = 0x9E3779B97F4A7C15u;  // xorshift64, fixed seed
  for (std::size_t i = 0; i < count; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    bytes[i] = static_cast<std::uint8_t>(x >> 32);
  }
  return bytes;
}

}  // namespace morvane::bench

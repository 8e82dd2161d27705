// Every CRC path the CPU has, forced in turn, against a byte table built here
// bit by bit: random polynomials, start values, lengths (up to some ten
// kilobytes), alignments and splits into pieces.
#include <morvane/crc/crc_calculator.h>
#include <morvane/crc/crc_path_hooks.h>

#include <algorithm>
#include <array>
#include <vector>

#include "fuzz_check.h"

namespace {

using morvane::CrcCalculator;

// Entry i is the register left after byte i has been shifted out. For i = 128, seven shifts bring
// it to 1 and the eighth leaves the polynomial itself, so table[128] equals polynomial.
std::array<std::uint32_t, 256> BitwiseTable(std::uint32_t polynomial) {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t crc = i;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (crc & 1 ? polynomial : 0);
    table[i] = crc;
  }
  return table;
}

std::uint32_t TableUpdate(const std::array<std::uint32_t, 256>& table, std::uint32_t crc,
                          const std::uint8_t* data, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ table[(crc ^ data[i]) & 0xFF];
  return crc;
}

// Restores the best path however the check ends.
struct BestPathAtEnd {
  ~BestPathAtEnd() { morvane::ResetCrcPath(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvane;
  FuzzedDataProvider input(data, size);
  auto polynomial = input.ConsumeIntegral<std::uint32_t>();
  // Zero is among the picks because the calculator is expected to take it as the standard
  // polynomial; the table below is built to match.
  if (input.ConsumeBool()) polynomial = input.PickValueInArray({0xEDB88320u, 0x82F63B78u, 0u});
  const auto start =
      input.ConsumeBool() ? CrcCalculator::kStartValue : input.ConsumeIntegral<std::uint32_t>();
  const auto alignment = input.ConsumeIntegralInRange<std::size_t>(0, 63);
  // Long inputs from short ones: the input's bytes, then pseudo-random ones.
  const auto extra = input.ConsumeIntegralInRange<int>(0, 7) == 0
                         ? input.ConsumeIntegralInRange<std::size_t>(0, 70'000)
                         : input.ConsumeIntegralInRange<std::size_t>(0, 3000);
  std::vector<std::size_t> cuts(input.ConsumeIntegralInRange<std::size_t>(0, 8));
  // Raw values for now: the message length is known only once the remaining bytes are taken, and
  // the cuts are reduced to it further down.
  for (std::size_t& cut : cuts) cut = input.ConsumeIntegral<std::uint32_t>();
  std::vector<std::uint8_t> message = input.ConsumeRemainingBytes<std::uint8_t>();
  std::uint64_t state = polynomial ^ (std::uint64_t{start} << 32) ^ extra;
  for (std::size_t i = 0; i < extra; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // The top byte is taken since the low bits of such a generator repeat with short periods.
    message.push_back(static_cast<std::uint8_t>(state >> 56));
  }
  std::vector<std::uint8_t> storage(message.size() + 128);
  // Steps up to the next 64-byte boundary, then adds alignment. An address 16 past a boundary
  // gives 48; one on it gives 64 % 64 = 0. Each step takes at most 63 bytes, within the 128 spare.
  auto* bytes = storage.data() + (64 - reinterpret_cast<std::uintptr_t>(storage.data()) % 64) % 64 +
                alignment;
  std::copy(message.begin(), message.end(), bytes);
  // The + 1 allows a cut at the very end and keeps the divisor from being zero for an empty
  // message.
  for (std::size_t& cut : cuts) cut %= message.size() + 1;
  // In ascending order, cut - fed cannot wrap; equal cuts give empty pieces.
  std::sort(cuts.begin(), cuts.end());

  const std::array<std::uint32_t, 256> table =
      BitwiseTable(polynomial == 0 ? CrcCalculator::kStandardPolynomial : polynomial);
  const std::uint32_t expected = TableUpdate(table, start, bytes, message.size());
  const std::uint32_t expected_whole =
      ~TableUpdate(table, CrcCalculator::kStartValue, bytes, message.size());

  // A forced path outlasts this call, and libFuzzer calls again in the same process, so the next
  // input must not inherit it.
  BestPathAtEnd reset;
  CrcCalculator calculator(polynomial);
  FUZZ_CHECK(std::equal(table.begin(), table.end(), calculator.Table().begin()));
  for (CrcPath path : AllCrcPaths()) {
    if (!ForceCrcPath(path)) continue;  // not on this CPU
    std::uint32_t running = start;
    std::size_t fed = 0;
    for (std::size_t cut : cuts) {
      running = calculator.Update(running, bytes + fed, cut - fed);
      fed = cut;
    }
    running = calculator.Update(running, bytes + fed, message.size() - fed);
    // Reported before FUZZ_CHECK, which prints only the condition's text and then aborts.
    if (running != expected) {
      const std::string_view name = CrcPathName(path);
      std::fprintf(stderr, "path %.*s, polynomial %08X, start %08X, length %zu, alignment %zu\n",
                   static_cast<int>(name.size()), name.data(), polynomial, start, message.size(),
                   alignment);
    }
    FUZZ_CHECK(running == expected);
    FUZZ_CHECK(calculator.MemoryCrc(bytes, message.size()) == expected_whole);
  }
  return 0;
}

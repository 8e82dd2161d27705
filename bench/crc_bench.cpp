// CRC-32 throughput of every engine path on sizes from 64 bytes to 64 MiB, the
// best path for several polynomials, the cost of building a calculator, and
// FileCrc on a file in the page cache.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "crc/crc_calculator.h"

namespace {

using morvane::CrcCalculator;
using morvane::CrcPath;

constexpr std::size_t kLargest = std::size_t{64} << 20;

const std::vector<unsigned char>& Data() {
  static const std::vector<unsigned char> data = [] {
    std::vector<unsigned char> bytes(kLargest);
    std::mt19937_64 random(42);
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
      const std::uint64_t word = random();
      for (std::size_t k = 0; k < 8; ++k)
        bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
    }
    return bytes;
  }();
  return data;
}

void MemoryCrc(benchmark::State& state, CrcPath path, std::uint32_t polynomial) {
  if (!morvane::ForceCrcPath(path)) {
    state.SkipWithError("path not available on this CPU");
    return;
  }
  const CrcCalculator calculator(polynomial);
  const std::size_t length = static_cast<std::size_t>(state.range(0));
  const unsigned char* data = Data().data();
  for (auto _ : state) benchmark::DoNotOptimize(calculator.MemoryCrc(data, length));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(length));
  morvane::ResetCrcPath();
}

void Construct(benchmark::State& state) {
  for (auto _ : state) {
    CrcCalculator calculator(0x82F63B78);
    benchmark::DoNotOptimize(calculator.Table()[1]);
  }
}

void FileCrc(benchmark::State& state) {
  const std::size_t length = static_cast<std::size_t>(state.range(0));
  const char* base = std::getenv("TMPDIR");
  const std::string path = std::string(base && *base ? base : "/tmp") + "/morvane-crc-bench.bin";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Data().data()), static_cast<std::streamsize>(length));
  }
  CrcCalculator calculator;
  const morvane::ShortText name(path);
  for (auto _ : state) benchmark::DoNotOptimize(calculator.FileCrc(name));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(length));
  std::remove(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (CrcPath path : morvane::kAllCrcPaths) {
    const std::string name = "MemoryCrc/" + std::string(morvane::CrcPathName(path));
    if (!morvane::CrcPathAvailable(path)) {
      std::fprintf(stderr, "skipped %s: this CPU lacks it\n", name.c_str());
      continue;
    }
    auto* bench = benchmark::RegisterBenchmark(name.c_str(), MemoryCrc, path,
                                               CrcCalculator::kStandardPolynomial);
    bench->RangeMultiplier(8)->Range(64, static_cast<std::int64_t>(kLargest));
    bench->Arg(10240);  // one FileCrc block
  }
  const CrcPath best = morvane::BestCrcPath();
  for (std::uint32_t polynomial : {0x82F63B78u, 0xEB31D82Eu, 0xD5828281u}) {
    char name[64];
    std::snprintf(name, sizeof name, "MemoryCrcPolynomial/%08X/%s", polynomial,
                  std::string(morvane::CrcPathName(best)).c_str());
    benchmark::RegisterBenchmark(name, MemoryCrc, best, polynomial)
        ->Arg(static_cast<std::int64_t>(kLargest));
  }
  benchmark::RegisterBenchmark("ConstructCalculator", Construct);
  benchmark::RegisterBenchmark("FileCrc/cached", FileCrc)->Arg(64 << 20);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// CRC-32 throughput of every engine path on sizes from 64 bytes to 64 MiB, the
// best path for several polynomials, the cost of building a calculator, and
// FileCrc on a file in the page cache beside the same reads without the CRC.
#include <benchmark/benchmark.h>
#include <morvane/crc/crc_calculator.h>
#include <morvane/crc/crc_path_hooks.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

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

// A file of the first `length` bytes of Data(), left in the page cache; written
// once and shared by the file benchmarks.
std::string CachedFilePath() {
  const char* base = std::getenv("TMPDIR");
  return std::string(base && *base ? base : "/tmp") + "/morvane-crc-bench.bin";
}

std::string CachedFile(std::size_t length) {
  const std::string path = CachedFilePath();
  static std::size_t written = 0;
  if (written != length) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Data().data()), static_cast<std::streamsize>(length));
    written = length;
  }
  return path;
}

// FileCrc on a cached file with the given path forced. Beside ReadBlocks, the
// same reads without the CRC, it gives the CRC's share of the whole loop.
void FileCrc(benchmark::State& state, CrcPath path) {
  if (!morvane::ForceCrcPath(path)) {
    state.SkipWithError("path not available on this CPU");
    return;
  }
  const std::size_t length = static_cast<std::size_t>(state.range(0));
  const morvane::ShortText name(CachedFile(length));
  CrcCalculator calculator;
  for (auto _ : state) benchmark::DoNotOptimize(calculator.FileCrc(name));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(length));
  morvane::ResetCrcPath();
}

// FileCrc's reads alone: the same file opened the same way and read in the
// same 10240-byte blocks through the platform layer, with no CRC.
void ReadBlocks(benchmark::State& state) {
  const std::size_t length = static_cast<std::size_t>(state.range(0));
  const std::string path = CachedFile(length);
  std::vector<unsigned char> buffer(CrcCalculator::kBufferSize);
  const std::uint8_t saved_mode = morvane::FileOpenMode();
  morvane::SetFileOpenMode(morvane::kOpenReadShareRead);
  for (auto _ : state) {
    morvane::BinaryFile file;
    morvane::AssignFile(file, path);
    morvane::ResetFile(file);
    std::size_t total = 0;
    for (std::size_t count; (count = morvane::BlockRead(file, buffer.data(), buffer.size())) != 0;)
      total += count;
    morvane::CloseFile(file);
    if (morvane::IoResult() != morvane::kIoOk || total != length) {
      state.SkipWithError("the file could not be read");
      break;
    }
  }
  morvane::SetFileOpenMode(saved_mode);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(length));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (CrcPath path : morvane::AllCrcPaths()) {
    // A dedicated instruction is measured on its own polynomial.
    const std::uint32_t polynomial =
        morvane::CrcPathServes(path, CrcCalculator::kStandardPolynomial)
            ? CrcCalculator::kStandardPolynomial
            : 0x82F63B78u;
    char name[64];
    std::snprintf(name, sizeof name, "MemoryCrc/%s/%08X",
                  std::string(morvane::CrcPathName(path)).c_str(), polynomial);
    if (!morvane::CrcPathAvailable(path)) {
      std::fprintf(stderr, "skipped %s: not built for this machine, or this CPU lacks it\n", name);
      continue;
    }
    auto* bench = benchmark::RegisterBenchmark(name, MemoryCrc, path, polynomial);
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
  constexpr auto kFileLength = static_cast<std::int64_t>(kLargest);
  benchmark::RegisterBenchmark("ReadBlocks/cached", ReadBlocks)->Arg(kFileLength);
  for (CrcPath path : morvane::AllCrcPaths()) {
    // FileCrc computes the standard polynomial.
    if (path == CrcPath::kByteTable || !morvane::CrcPathAvailable(path) ||
        !morvane::CrcPathServes(path, CrcCalculator::kStandardPolynomial))
      continue;
    const std::string name = "FileCrc/cached/" + std::string(morvane::CrcPathName(path));
    benchmark::RegisterBenchmark(name.c_str(), FileCrc, path)->Arg(kFileLength);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(CachedFilePath().c_str());
  return 0;
}

// MD5 throughput: Md5Update on 64 bytes to 64 MiB in memory, and Md5OfFile on a
// file in the page cache against the same bytes in memory.
//
//   md5_bench [--md5_file_mib=N] [Google Benchmark flags]
//
// The file (N MiB, 64 by default) is written under $TMPDIR (or /tmp), read once so
// that it is cached, and deleted at the end. The target for the file: at most 1.1
// times the time of Md5OfMemory on the same bytes (compare e.g. N = 1024).
#include <benchmark/benchmark.h>
#include <morvane/md5/md5.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "bench_data.h"

namespace {

using morvane::Md5Context;
using morvane::Md5Digest;

using morvane::bench::RandomBytes;

void Digest(const std::uint8_t* bytes, std::size_t count) {
  Md5Context context;
  morvane::Md5Init(context);
  morvane::Md5Update(context, bytes, static_cast<std::uint32_t>(count));
  Md5Digest digest;
  morvane::Md5Final(context, digest);
  benchmark::DoNotOptimize(digest);
}

void BM_Md5Update(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::vector<std::uint8_t> bytes = RandomBytes(size);
  for (auto _ : state) Digest(bytes.data(), size);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Md5Update)->RangeMultiplier(8)->Range(64, 64 << 20);

// Input that starts off a word boundary: read in place with unaligned loads.
void BM_Md5UpdateUnaligned(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::vector<std::uint8_t> bytes = RandomBytes(size + 1);
  for (auto _ : state) Digest(bytes.data() + 1, size);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Md5UpdateUnaligned)->Arg(64 << 10)->Arg(64 << 20);

// Feeding a stream in small pieces, as a reader of 10240-byte blocks would.
void BM_Md5UpdateInPieces(benchmark::State& state) {
  const std::size_t size = 16 << 20;
  const auto piece = static_cast<std::size_t>(state.range(0));
  const std::vector<std::uint8_t> bytes = RandomBytes(size);
  for (auto _ : state) {
    Md5Context context;
    morvane::Md5Init(context);
    for (std::size_t position = 0; position < size; position += piece) {
      morvane::Md5Update(context, bytes.data() + position,
                         static_cast<std::uint32_t>(std::min(piece, size - position)));
    }
    Md5Digest digest;
    morvane::Md5Final(context, digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Md5UpdateInPieces)->Arg(100)->Arg(10240);

struct FileCase {
  std::string path;
  std::vector<std::uint8_t> bytes;  // the file's contents, for the in-memory run
  bool ready = false;
};
FileCase file_case;

void BM_Md5OfMemory(benchmark::State& state) {
  const std::string_view text(reinterpret_cast<const char*>(file_case.bytes.data()),
                              file_case.bytes.size());
  for (auto _ : state) benchmark::DoNotOptimize(morvane::Md5OfText(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Md5OfFile(benchmark::State& state) {
  if (!file_case.ready) {
    state.SkipWithError("the benchmark file could not be written");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(morvane::Md5OfFile(file_case.path));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file_case.bytes.size()));
}

// Writes the file when the disk has room for it (with 1 GiB to spare) and reads it
// once, so that the runs find it in the page cache.
void PrepareFile(std::size_t size) {
  namespace fs = std::filesystem;
  const char* base = std::getenv("TMPDIR");
  const fs::path directory = base != nullptr && *base != '\0' ? base : "/tmp";
  std::error_code error;
  const fs::space_info space = fs::space(directory, error);
  file_case.bytes = RandomBytes(size);
  if (error || space.available < size + (std::uintmax_t{1} << 30)) {
    std::cerr << "md5_bench: not enough free space in " << directory << " for " << size
              << " bytes\n";
    return;
  }
  file_case.path =
      (directory / ("morvane-md5-bench-" + std::to_string(std::random_device{}()) + ".bin"))
          .string();
  std::ofstream out(file_case.path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file_case.bytes.data()),
            static_cast<std::streamsize>(size));
  out.close();
  if (!out) {
    std::cerr << "md5_bench: cannot write " << file_case.path << '\n';
    fs::remove(file_case.path, error);
    return;
  }
  file_case.ready = true;
  const Md5Digest in_file = morvane::Md5OfFile(file_case.path);
  const Md5Digest in_memory = morvane::Md5OfText(std::string_view(
      reinterpret_cast<const char*>(file_case.bytes.data()), file_case.bytes.size()));
  if (!morvane::Md5Match(in_file, in_memory)) {
    std::cerr << "md5_bench: the file's digest differs from the digest of its bytes\n";
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t file_mib = 64;
  const std::string flag = "--md5_file_mib=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], flag.c_str(), flag.size()) == 0) {
      file_mib = std::strtoull(argv[i] + flag.size(), nullptr, 10);
      for (int j = i; j < argc - 1; ++j) argv[j] = argv[j + 1];
      --argc;
      --i;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (file_mib == 0) file_mib = 1;
  PrepareFile(file_mib << 20);
  const std::string suffix = "/" + std::to_string(file_mib) + "MiB";
  benchmark::RegisterBenchmark(("BM_Md5OfMemory" + suffix).c_str(), BM_Md5OfMemory)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("BM_Md5OfFile" + suffix).c_str(), BM_Md5OfFile)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (file_case.ready) {
    std::error_code error;
    std::filesystem::remove(file_case.path, error);
  }
  return 0;
}

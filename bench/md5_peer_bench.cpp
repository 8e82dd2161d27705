// MD5 in memory beside OpenSSL's libcrypto MD5, on the same bytes in one run. The
// target at 64 MiB: at least 0.95 times OpenSSL's bytes per second. For a fair
// side-by-side figure on a shared machine, interleave and repeat:
//   md5_peer_bench --benchmark_filter=/67108864 --benchmark_repetitions=5
//                  --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <morvane/md5/md5.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

#include "bench_data.h"

namespace {

using morvane::bench::RandomBytes;

void BM_Md5_Morvane(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::vector<std::uint8_t> bytes = RandomBytes(size);
  for (auto _ : state) {
    morvane::Md5Context context;
    morvane::Md5Init(context);
    morvane::Md5Update(context, bytes.data(), static_cast<std::uint32_t>(size));
    morvane::Md5Digest digest;
    morvane::Md5Final(context, digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_Md5_OpenSsl(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::vector<std::uint8_t> bytes = RandomBytes(size);
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  const EVP_MD* md5 = EVP_md5();
  for (auto _ : state) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestInit_ex(context, md5, nullptr);
    EVP_DigestUpdate(context, bytes.data(), size);
    EVP_DigestFinal_ex(context, digest, &length);
    benchmark::DoNotOptimize(digest);
  }
  EVP_MD_CTX_free(context);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

BENCHMARK(BM_Md5_Morvane)->Arg(64)->Arg(4096)->Arg(1 << 20)->Arg(64 << 20);
BENCHMARK(BM_Md5_OpenSsl)->Arg(64)->Arg(4096)->Arg(1 << 20)->Arg(64 << 20);

}  // namespace

BENCHMARK_MAIN();

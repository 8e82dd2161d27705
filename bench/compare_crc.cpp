// In-memory CRC-32 of this project's engine beside zlib and ISA-L, in one run on
// the same bytes, rounds interleaved so that a busy machine disturbs all alike.
// Built and run by bench/compare.
//
//   compare_crc [--size BYTES] [--rounds N] POLYNOMIAL...   (reflected, hex)
//   compare_crc --file PATH     prints zlib's CRC-32 of a file (8 hex digits)
#include <isa-l/crc.h>
#include <morvane/crc/crc_calculator.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using morvane::CrcCalculator;
using morvane::CrcPath;

struct Contestant {
  std::string name;
  std::function<std::uint32_t(const unsigned char*, std::size_t)> run;
  std::vector<double> seconds;
  std::uint32_t value = 0;
};

// Processor time of this thread: on a shared machine, time spent waiting for
// the processor does not count against whoever was running.
double CpuSeconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int FileCrc(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) {
    std::perror(path);
    return 1;
  }
  std::vector<unsigned char> block(1 << 20);
  uLong crc = crc32(0, nullptr, 0);
  for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), file)) != 0;)
    crc = crc32(crc, block.data(), static_cast<uInt>(n));
  std::fclose(file);
  std::printf("%08lx\n", crc);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t size = std::size_t{64} << 20;
  int rounds = 21;
  std::vector<std::uint32_t> polynomials;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--file") && i + 1 < argc) return FileCrc(argv[i + 1]);
    if (!std::strcmp(argv[i], "--size") && i + 1 < argc) {
      size = std::strtoull(argv[++i], nullptr, 0);
    } else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      polynomials.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 16)));
    }
  }
  if (polynomials.empty()) polynomials.push_back(CrcCalculator::kStandardPolynomial);

  std::vector<unsigned char> data(size);
  std::mt19937_64 random(1);
  for (unsigned char& b : data) b = static_cast<unsigned char>(random());

  std::vector<std::unique_ptr<CrcCalculator>> calculators;
  std::vector<Contestant> contestants;
  const std::string best(morvane::CrcPathName(morvane::BestCrcPath()));
  for (std::uint32_t polynomial : polynomials) {
    calculators.push_back(std::make_unique<CrcCalculator>(polynomial));
    const CrcCalculator* calculator = calculators.back().get();
    char name[64];
    std::snprintf(name, sizeof name, "ours %s %08X", best.c_str(), polynomial);
    contestants.push_back({name, [calculator](const unsigned char* p, std::size_t n) {
                             return calculator->MemoryCrc(p, n);
                           }});
  }
  // A calculator takes its path when it is built.
  morvane::ForceCrcPath(CrcPath::kSlicing);
  calculators.push_back(std::make_unique<CrcCalculator>(CrcCalculator::kStandardPolynomial));
  morvane::ResetCrcPath();
  const CrcCalculator* slicing = calculators.back().get();
  contestants.push_back({"ours slicing EDB88320", [slicing](const unsigned char* p, std::size_t n) {
                           return slicing->MemoryCrc(p, n);
                         }});
  contestants.push_back({"zlib crc32 EDB88320", [](const unsigned char* p, std::size_t n) {
                           // zlib takes at most 4 GiB - 1 per call; 64 MiB is far below.
                           return static_cast<std::uint32_t>(crc32(0, p, static_cast<uInt>(n)));
                         }});
  contestants.push_back(
      {"ISA-L crc32_gzip_refl EDB88320", [](const unsigned char* p, std::size_t n) {
         return crc32_gzip_refl(0, const_cast<unsigned char*>(p), n);
       }});
  contestants.push_back({"ISA-L crc32_iscsi 82F63B78", [](const unsigned char* p, std::size_t n) {
                           return ~crc32_iscsi(const_cast<unsigned char*>(p), static_cast<int>(n),
                                               0xFFFFFFFF);
                         }});

  for (int round = 0; round < rounds; ++round) {
    for (Contestant& c : contestants) {
      const double start = CpuSeconds();
      c.value = c.run(data.data(), data.size());
      c.seconds.push_back(CpuSeconds() - start);
    }
  }

  auto throughput = [&](const Contestant& c) { return data.size() / Median(c.seconds) / 1e9; };
  auto find = [&](const std::string& prefix) -> const Contestant& {
    for (const Contestant& c : contestants)
      if (c.name.rfind(prefix, 0) == 0) return c;
    std::fprintf(stderr, "no contestant %s\n", prefix.c_str());
    std::exit(1);
  };

  std::printf("In-memory CRC-32, %zu bytes, median processor time of %d interleaved rounds\n", size,
              rounds);
  for (const Contestant& c : contestants)
    std::printf("  %-34s %7.2f GB/s   value %08X\n", c.name.c_str(), throughput(c),
                static_cast<unsigned>(c.value));

  const Contestant& isal = find("ISA-L crc32_gzip_refl");
  const Contestant& isal_iscsi = find("ISA-L crc32_iscsi");
  const Contestant& zlib = find("zlib");
  const Contestant& slicing = find("ours slicing");
  bool values_agree = slicing.value == zlib.value && isal.value == zlib.value &&
                      contestants.front().value == zlib.value;
  std::printf("Ratios (target in brackets):\n");
  for (std::size_t i = 0; i < polynomials.size(); ++i) {
    const Contestant& ours = contestants[i];
    std::printf("  ours %08X / ISA-L standard        %5.2f  [>= 0.90]\n", polynomials[i],
                throughput(ours) / throughput(isal));
    if (polynomials[i] == 0x82F63B78) {
      std::printf("  ours %08X / ISA-L crc32_iscsi     %5.2f\n", polynomials[i],
                  throughput(ours) / throughput(isal_iscsi));
      values_agree = values_agree && ours.value == isal_iscsi.value;
    }
  }
  std::printf("  ours slicing / zlib crc32             %5.2f  [>= 0.80]\n",
              throughput(slicing) / throughput(zlib));
  std::printf("Values of the same polynomial agree: %s\n", values_agree ? "yes" : "NO");
  return values_agree ? 0 : 1;
}

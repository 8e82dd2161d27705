// In-memory CRC-32 of this project's engine beside ISA-L, libdeflate and zlib,
// in one run on the same bytes, rounds interleaved so that a busy machine
// disturbs all alike. Built and run by bench/compare.
//
//   compare_crc [--rounds N] [--paths "PATH..."] [--sizes "BYTES..."] [--csv FILE] POLYNOMIAL...
//   compare_crc --file PATH     prints zlib's CRC-32 of a file (8 hex digits)
//
// For every size and every engine path of --paths the CPU has (each forced in
// turn, the tiers of one machine), it prints our speed over the peer's on the
// same bytes: EDB88320 against ISA-L crc32_gzip_refl and libdeflate, 82F63B78
// against ISA-L crc32_iscsi, every other polynomial against crc32_gzip_refl's
// speed. A ratio is the median over the rounds of the ratio within a round,
// with the lowest and highest round beside it. --csv also writes every speed as
// "bytes,contestant,polynomial,gb_per_s" rows, for the chart bench/compare draws.
#include <isa-l/crc.h>
#include <libdeflate.h>
#include <morvane/crc/crc_calculator.h>
#include <morvane/crc/crc_path_hooks.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using morvane::CrcCalculator;
using morvane::CrcPath;

using Run = std::uint32_t (*)(const void* context, const unsigned char* data, std::size_t length);

struct Contestant {
  std::string name;
  Run run;
  const void* context;
  std::uint32_t polynomial;
  std::vector<double> seconds;  // per round, of the size being measured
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

std::uint32_t Ours(const void* context, const unsigned char* p, std::size_t n) {
  return static_cast<const CrcCalculator*>(context)->MemoryCrc(p, n);
}
// ISA-L chooses among its own versions by the CPU; it also exports each one,
// so that each of our tiers meets the version a CPU of that tier would run:
// by8 (PCLMULQDQ, SSE), by8_02 (the same with AVX encoding, its choice on AVX2
// CPUs without AVX-512), by16_10 (VPCLMULQDQ on 512 bits); for CRC-32C, 01
// (the crc32 instruction in three streams joined with PCLMULQDQ) and by16_10.
extern "C" {
uint32_t crc32_gzip_refl_by8(uint32_t, const unsigned char*, uint64_t);
uint32_t crc32_gzip_refl_by8_02(uint32_t, const unsigned char*, uint64_t);
uint32_t crc32_gzip_refl_by16_10(uint32_t, const unsigned char*, uint64_t);
unsigned int crc32_iscsi_01(unsigned char*, int, unsigned int);
unsigned int crc32_iscsi_by16_10(unsigned char*, int, unsigned int);
}

template <uint32_t (*Function)(uint32_t, const unsigned char*, uint64_t)>
std::uint32_t IsalGzip(const void*, const unsigned char* p, std::size_t n) {
  return Function(0, p, n);
}
template <unsigned int (*Function)(unsigned char*, int, unsigned int)>
std::uint32_t IsalIscsi(const void*, const unsigned char* p, std::size_t n) {
  // CRC-32C is the complement of crc32_iscsi from all ones; its length is an int.
  return ~Function(const_cast<unsigned char*>(p), static_cast<int>(n), 0xFFFFFFFF);
}
std::uint32_t Libdeflate(const void*, const unsigned char* p, std::size_t n) {
  return libdeflate_crc32(0, p, n);
}
std::uint32_t Zlib(const void*, const unsigned char* p, std::size_t n) {
  // zlib takes at most 4 GiB - 1 per call; 64 MiB is far below.
  return static_cast<std::uint32_t>(crc32(0, p, static_cast<uInt>(n)));
}

// The ISA-L versions a CPU of our path's tier runs: [0] for EDB88320 (and the
// speed the other polynomials are held to), [1] for 82F63B78.
struct TierPeers {
  const char* path;
  const char* gzip;
  const char* iscsi;
};
constexpr TierPeers kTierPeers[] = {
    {"default", "ISA-L crc32_gzip_refl", "ISA-L crc32_iscsi"},
    {"clmul", "ISA-L gzip_refl_by8", "ISA-L iscsi_01"},
    {"clmul-avx", "ISA-L gzip_refl_by8_02", "ISA-L iscsi_01"},
    {"clmul-avx2", "ISA-L gzip_refl_by8_02", "ISA-L iscsi_01"},
    {"clmul-avx512", "ISA-L gzip_refl_by16_10", "ISA-L iscsi_by16_10"},
    {"crc32-sse42", "ISA-L crc32_gzip_refl", "ISA-L iscsi_01"},
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string SizeName(std::size_t size) {
  char name[32];
  if (size >= (1u << 20) && size % (1u << 20) == 0)
    std::snprintf(name, sizeof name, "%zu MiB", size >> 20);
  else if (size >= 1024 && size % 1024 == 0)
    std::snprintf(name, sizeof name, "%zu KiB", size >> 10);
  else
    std::snprintf(name, sizeof name, "%zu B", size);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 21;
  std::string path_names = "clmul clmul-avx clmul-avx2 clmul-avx512 crc32-sse42";
  std::string size_list = "64 512 4096 10240 1048576 67108864";
  const char* csv_path = nullptr;
  std::vector<std::uint32_t> polynomials;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--file") && i + 1 < argc) return FileCrc(argv[i + 1]);
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--paths") && i + 1 < argc) {
      path_names = argv[++i];
    } else if (!std::strcmp(argv[i], "--sizes") && i + 1 < argc) {
      size_list = argv[++i];
    } else if (!std::strcmp(argv[i], "--csv") && i + 1 < argc) {
      csv_path = argv[++i];
    } else {
      polynomials.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 16)));
    }
  }
  if (polynomials.empty()) polynomials.push_back(CrcCalculator::kStandardPolynomial);
  std::vector<std::size_t> sizes;
  for (const std::string& w : Words(size_list))
    sizes.push_back(std::strtoull(w.c_str(), nullptr, 0));
  const std::size_t largest = *std::max_element(sizes.begin(), sizes.end());

  std::vector<unsigned char> data(largest);
  std::mt19937_64 random(1);
  for (unsigned char& b : data) b = static_cast<unsigned char>(random());

  // Our contestants: the default choice for each polynomial, then each path
  // forced (a calculator takes its path when it is built).
  std::vector<std::unique_ptr<CrcCalculator>> calculators;
  std::vector<Contestant> contestants;
  auto add_ours = [&](const std::string& label, std::uint32_t polynomial) {
    calculators.push_back(std::make_unique<CrcCalculator>(polynomial));
    const CrcCalculator* calculator = calculators.back().get();
    char name[80];
    std::snprintf(name, sizeof name, "ours %s %08X", label.c_str(), polynomial);
    contestants.push_back({name, Ours, calculator, polynomial, {}});
  };
  for (std::uint32_t polynomial : polynomials) {
    add_ours("default(" + std::string(morvane::CrcPathName(CrcCalculator(polynomial).Path())) + ")",
             polynomial);
  }
  std::vector<std::string> forced_paths;
  for (const std::string& name : Words(path_names)) {
    bool known = false;
    for (CrcPath path : morvane::AllCrcPaths()) {
      if (morvane::CrcPathName(path) != name) continue;
      known = true;
      if (!morvane::ForceCrcPath(path)) {
        std::printf("(path %s: this CPU lacks it, left out)\n", name.c_str());
        continue;
      }
      forced_paths.push_back(name);
      for (std::uint32_t polynomial : polynomials)
        if (morvane::CrcPathServes(path, polynomial)) add_ours(name, polynomial);
      morvane::ResetCrcPath();
    }
    if (!known) std::printf("(path %s: unknown, left out)\n", name.c_str());
  }
  const std::size_t ours_count = contestants.size();
  const bool have_avx512 = morvane::CrcPathAvailable(CrcPath::kClmulAvx512);
  contestants.push_back({"ISA-L crc32_gzip_refl", IsalGzip<crc32_gzip_refl>, nullptr, 0, {}});
  contestants.push_back({"ISA-L gzip_refl_by8", IsalGzip<crc32_gzip_refl_by8>, nullptr, 0, {}});
  contestants.push_back(
      {"ISA-L gzip_refl_by8_02", IsalGzip<crc32_gzip_refl_by8_02>, nullptr, 0, {}});
  if (have_avx512) {
    contestants.push_back(
        {"ISA-L gzip_refl_by16_10", IsalGzip<crc32_gzip_refl_by16_10>, nullptr, 0, {}});
  }
  contestants.push_back({"ISA-L crc32_iscsi", IsalIscsi<crc32_iscsi>, nullptr, 1, {}});
  contestants.push_back({"ISA-L iscsi_01", IsalIscsi<crc32_iscsi_01>, nullptr, 1, {}});
  if (have_avx512) {
    contestants.push_back({"ISA-L iscsi_by16_10", IsalIscsi<crc32_iscsi_by16_10>, nullptr, 1, {}});
  }
  contestants.push_back({"libdeflate crc32", Libdeflate, nullptr, 0, {}});
  contestants.push_back({"zlib crc32", Zlib, nullptr, 0, {}});
  auto find = [&](const std::string& name) -> const Contestant& {
    for (const Contestant& c : contestants)
      if (c.name == name) return c;
    std::fprintf(stderr, "no contestant %s\n", name.c_str());
    std::exit(2);
  };
  // Our path's tier, from the contestant's name ("ours PATH POLYNOMIAL").
  auto peers_of = [&](const Contestant& ours) -> const TierPeers& {
    for (const TierPeers& peers : kTierPeers)
      if (ours.name.rfind(std::string("ours ") + peers.path + " ", 0) == 0 ||
          (ours.name.rfind("ours default", 0) == 0 && peers.path == std::string("default")))
        return peers;
    return kTierPeers[0];
  };

  std::FILE* csv = nullptr;
  if (csv_path) {
    csv = std::fopen(csv_path, "w");
    if (!csv) {
      std::perror(csv_path);
      return 2;
    }
    std::fprintf(csv, "bytes,contestant,polynomial,gb_per_s\n");
  }
  // The peers' polynomial field tells the family: 0 EDB88320, 1 82F63B78.
  auto polynomial_of = [](const Contestant& c) -> std::uint32_t {
    if (c.polynomial > 1) return c.polynomial;
    return c.polynomial == 1 ? 0x82F63B78 : CrcCalculator::kStandardPolynomial;
  };

  bool values_agree = true;
  std::printf(
      "Median processor time of %d interleaved rounds; ratio = ours / peer, the\n"
      "median of the rounds' ratios [lowest, highest]\n",
      rounds);
  for (std::size_t size : sizes) {
    // Each timing covers at least 16 MiB (or one call), on the same bytes, hot in the caches
    // where they fit.
    const std::size_t calls = std::max<std::size_t>(1, (std::size_t{16} << 20) / size);
    for (Contestant& c : contestants) c.seconds.clear();
    for (int round = 0; round < rounds; ++round) {
      for (std::size_t k = 0; k < contestants.size(); ++k) {
        Contestant& c = contestants[(k + static_cast<std::size_t>(round)) % contestants.size()];
        std::uint32_t sink = 0;
        const double start = CpuSeconds();
        for (std::size_t i = 0; i < calls; ++i) sink ^= c.run(c.context, data.data(), size);
        c.seconds.push_back(CpuSeconds() - start);
        c.value = c.run(c.context, data.data(), size);
        if (calls % 2 == 0 ? sink != 0 : sink != c.value) values_agree = false;
      }
    }
    auto speed = [&](const Contestant& c) {
      return static_cast<double>(size) * static_cast<double>(calls) / Median(c.seconds) / 1e9;
    };
    std::printf("\n%s\n", SizeName(size).c_str());
    for (const Contestant& c : contestants) {
      std::printf("  %-36s %7.2f GB/s\n", c.name.c_str(), speed(c));
      if (csv)
        std::fprintf(csv, "%zu,%s,%08X,%.4f\n", size, c.name.c_str(), polynomial_of(c), speed(c));
    }
    auto ratio = [&](const Contestant& ours, const Contestant& peer, const char* peer_name) {
      std::vector<double> ratios;
      for (int r = 0; r < rounds; ++r) ratios.push_back(peer.seconds[r] / ours.seconds[r]);
      std::printf("  %-36s / %-26s %5.2f [%4.2f, %4.2f]\n", ours.name.c_str(), peer_name,
                  Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                  *std::max_element(ratios.begin(), ratios.end()));
    };
    const Contestant& zlib = find("zlib crc32");
    const Contestant& deflate = find("libdeflate crc32");
    for (std::size_t i = 0; i < ours_count; ++i) {
      const Contestant& ours = contestants[i];
      const TierPeers& peers = peers_of(ours);
      if (ours.polynomial == 0x82F63B78) {
        const Contestant& iscsi = find(peers.iscsi);
        ratio(ours, iscsi, peers.iscsi + 6);
        values_agree = values_agree && ours.value == iscsi.value;
      } else {
        const Contestant& gzip = find(peers.gzip);
        if (ours.polynomial == 0xEDB88320) {
          ratio(ours, gzip, peers.gzip + 6);
          ratio(ours, deflate, "libdeflate");
          values_agree = values_agree && ours.value == gzip.value && ours.value == deflate.value &&
                         ours.value == zlib.value;
        } else {
          ratio(ours, gzip, (std::string(peers.gzip + 6) + "'s speed").c_str());
        }
      }
    }
    // Every path of one polynomial gives the same value.
    for (std::size_t i = 0; i < ours_count; ++i)
      for (std::size_t j = 0; j < ours_count; ++j)
        if (contestants[i].polynomial == contestants[j].polynomial &&
            contestants[i].value != contestants[j].value)
          values_agree = false;
  }
  if (csv) std::fclose(csv);
  std::printf("\nValues of the same polynomial agree: %s\n", values_agree ? "yes" : "NO");
  return values_agree ? 0 : 1;
}

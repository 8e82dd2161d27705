// The engine's paths as one table, and the choice of a calculator's path from
// it: the first row, in the table's order, that this build has, the CPU runs
// and the polynomial is served by.
#include <morvane/crc/crc_calculator.h>
#include <morvane/crc/crc_path_hooks.h>
#include <morvane/support/platform/keyed_table.h>

#include <algorithm>
#include <array>
#include <atomic>

#include "crc_engine.h"

// A path's function where this build has it, nullptr where it does not.
#if MORVANE_CRC_X86_64
#define MORVANE_CRC_X86_ONLY(function) crc_internal::function
#else
#define MORVANE_CRC_X86_ONLY(function) nullptr
#endif
#if MORVANE_CRC_ARM64
#define MORVANE_CRC_ARM64_ONLY(function) crc_internal::function
#else
#define MORVANE_CRC_ARM64_ONLY(function) nullptr
#endif

namespace morvane {
namespace {

using crc_internal::CpuFeatures;
using crc_internal::UpdateFunction;

constexpr std::uint32_t kCastagnoli = CrcCalculator::kCastagnoliPolynomial;

// A path's own function for one polynomial, taken where the CPU also has the
// feature (nullptr: wherever the path runs).
struct PolynomialFunction {
  std::uint32_t polynomial;
  bool CpuFeatures::*feature;
  UpdateFunction update;
};

// One path: what the CPU must have for it (nullptr: nothing), the only
// polynomials it serves (none listed: every one), its function (nullptr where
// this build lacks it) and the polynomials' own functions.
struct PathRow {
  CrcPath path;
  std::string_view name;
  bool CpuFeatures::*feature = nullptr;
  std::span<const std::uint32_t> serves = {};
  UpdateFunction update = nullptr;
  std::span<const PolynomialFunction> instead = {};
  bool chosen = true;  // false: taken only when forced
};

constexpr std::uint32_t kCastagnoliOnly[] = {kCastagnoli};
constexpr std::uint32_t kArmInstructionPolynomials[] = {CrcCalculator::kStandardPolynomial,
                                                        kCastagnoli};
// The 512-bit tier leaves inputs below 512 bytes to the crc32 instruction's
// chains, which finish before the folding has paid for its set-up.
constexpr PolynomialFunction kFold512Castagnoli[] = {
    {kCastagnoli, &CpuFeatures::crc32_sse42, MORVANE_CRC_X86_ONLY(UpdateFold512Crc32c)}};
constexpr PolynomialFunction kCrc32cArm[] = {
    {kCastagnoli, nullptr, MORVANE_CRC_ARM64_ONLY(UpdateCrc32cArm)}};

// Fastest first. On x86-64 the crc32 instruction beats the 128-bit folding at
// every size and the 256-bit folding at every size up to 1 MiB (and matches
// it beyond), so it comes before them for its polynomial; the 512-bit tier
// keeps it below 512 bytes only. On ARM64 the instructions come before PMULL
// wherever they exist (not measured here: no machine).
constexpr PathRow kPaths[] = {
    {.path = CrcPath::kClmulAvx512,
     .name = "clmul-avx512",
     .feature = &CpuFeatures::clmul_avx512,
     .update = MORVANE_CRC_X86_ONLY(UpdateFold512),
     .instead = kFold512Castagnoli},
    {.path = CrcPath::kCrc32Sse42,
     .name = "crc32-sse42",
     .feature = &CpuFeatures::crc32_sse42,
     .serves = kCastagnoliOnly,
     .update = MORVANE_CRC_X86_ONLY(UpdateCrc32Sse42)},
    {.path = CrcPath::kClmulAvx2,
     .name = "clmul-avx2",
     .feature = &CpuFeatures::clmul_avx2,
     .update = MORVANE_CRC_X86_ONLY(UpdateFold256)},
    {.path = CrcPath::kClmulAvx,
     .name = "clmul-avx",
     .feature = &CpuFeatures::clmul_avx,
     .update = MORVANE_CRC_X86_ONLY(UpdateFold128Avx)},
    {.path = CrcPath::kClmul,
     .name = "clmul",
     .feature = &CpuFeatures::clmul,
     .update = MORVANE_CRC_X86_ONLY(UpdateFold128)},
    {.path = CrcPath::kCrc32Arm,
     .name = "crc32-arm",
     .feature = &CpuFeatures::crc32_arm,
     .serves = kArmInstructionPolynomials,
     .update = MORVANE_CRC_ARM64_ONLY(UpdateCrc32Arm),
     .instead = kCrc32cArm},
    {.path = CrcPath::kPmull,
     .name = "pmull",
     .feature = &CpuFeatures::pmull,
     .update = MORVANE_CRC_ARM64_ONLY(UpdatePmull)},
    {.path = CrcPath::kSlicing, .name = "slicing", .update = crc_internal::UpdateSlicing},
    // The reference, one lookup per byte.
    {.path = CrcPath::kByteTable,
     .name = "byte-table",
     .update = crc_internal::UpdateByteTable,
     .chosen = false},
};
static_assert(KeysAreUnique(kPaths, &PathRow::path), "one row per path");
static_assert(KeysAreUnique(kPaths, &PathRow::name), "one name per path");

constexpr auto kPathOrder = [] {
  std::array<CrcPath, std::size(kPaths)> order{};
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = kPaths[i].path;
  return order;
}();

const PathRow* RowOf(CrcPath path) {
  return FindRow(kPaths, &PathRow::path, path);
}

bool CpuHas(bool CpuFeatures::*feature) {
  return feature == nullptr || crc_internal::Cpu().*feature;
}

bool Available(const PathRow& row) {
  return row.update != nullptr && CpuHas(row.feature);
}

bool Serves(const PathRow& row, std::uint32_t polynomial) {
  return row.serves.empty() || std::ranges::find(row.serves, polynomial) != row.serves.end();
}

UpdateFunction FunctionFor(const PathRow& row, std::uint32_t polynomial) {
  for (const PolynomialFunction& own : row.instead)
    if (own.polynomial == polynomial && CpuHas(own.feature)) return own.update;
  return row.update;
}

// The first row, fastest first, that the choice may take, this build has and
// the CPU runs, and that serves as asked; slicing serves everywhere.
template <class Serving>
const PathRow& Fastest(Serving serving) {
  for (const PathRow& row : kPaths)
    if (row.chosen && Available(row) && serving(row)) return row;
  return *RowOf(CrcPath::kSlicing);
}

// The path in use for calculators built from now on: the fastest (kFastest),
// or the one forced.
constexpr std::uint8_t kFastest = 0xFF;
std::atomic<std::uint8_t> active_path{kFastest};

}  // namespace

std::span<const CrcPath> AllCrcPaths() {
  return kPathOrder;
}

std::string_view CrcPathName(CrcPath path) {
  const PathRow* row = RowOf(path);
  return row ? row->name : "unknown";
}

bool CrcPathServes(CrcPath path, std::uint32_t polynomial) {
  const PathRow* row = RowOf(path);
  return row && Serves(*row, polynomial);
}

bool CrcPathAvailable(CrcPath path) {
  const PathRow* row = RowOf(path);
  return row && Available(*row);
}

CrcPath BestCrcPath() {
  return Fastest([](const PathRow& row) { return row.serves.empty(); }).path;
}

CrcPath ActiveCrcPath() {
  const std::uint8_t path = active_path.load(std::memory_order_relaxed);
  return path == kFastest ? BestCrcPath() : static_cast<CrcPath>(path);
}

bool ForceCrcPath(CrcPath path) {
  if (!CrcPathAvailable(path)) return false;
  active_path.store(static_cast<std::uint8_t>(path), std::memory_order_relaxed);
  return true;
}

void ResetCrcPath() {
  active_path.store(kFastest, std::memory_order_relaxed);
}

void RedetectCrcPaths() {
  crc_internal::DetectCpu();
  ResetCrcPath();
}

namespace crc_internal {

void ChoosePath(CrcEngine& engine) {
  const std::uint8_t forced = active_path.load(std::memory_order_relaxed);
  const PathRow* row = forced == kFastest ? nullptr : RowOf(static_cast<CrcPath>(forced));
  const auto serves_polynomial = [&engine](const PathRow& candidate) {
    return Serves(candidate, engine.polynomial);
  };
  if (row == nullptr || !serves_polynomial(*row)) row = &Fastest(serves_polynomial);
  engine.path = row->path;
  engine.update = FunctionFor(*row, engine.polynomial);
}

}  // namespace crc_internal
}  // namespace morvane

// The quick sweep: every call of each operation fails in turn with its entry's
// first error, and is interrupted where it can be. The full sweep
// (call_sweep_full_test.cpp) tries every error.
#include <gtest/gtest.h>

#include "sweep/sweep_cases.h"

namespace morvane::testing {
namespace {

TEST(QuickSweep, CrcMd5AndTheChecksumRecord) {
  SweepAll(FileCases(), SweepDepth::kQuick);
}

TEST(QuickSweep, PlatformFileOperations) {
  SweepAll(PlatformCases(), SweepDepth::kQuick);
}

TEST(QuickSweep, FileHelpers) {
  SweepAll(HelperCases(), SweepDepth::kQuick);
}

TEST(QuickSweep, TheToolsCheck) {
  SweepAll(ToolCases(), SweepDepth::kQuick);
}

TEST(QuickSweep, SearchesAndCommands) {
  SweepAll(SearchCases(), SweepDepth::kQuick);
}

TEST(QuickSweep, EndsOfPrograms) {
  SweepAll(EndCases(), SweepDepth::kQuick);
}

}  // namespace
}  // namespace morvane::testing

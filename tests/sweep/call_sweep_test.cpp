// The quick sweep: every call of each operation fails in turn with its entry's
// first error, and is interrupted where it can be. The full sweep
// (call_sweep_full_test.cpp) tries every error.
#include <gtest/gtest.h>

#include "sweep/sweep_cases.h"

namespace morvane::testing {
namespace {

void SweepAll(const std::vector<SweepCase>& cases) {
  for (const SweepCase& sweep_case : cases) {
    SCOPED_TRACE(sweep_case.name);
    SweepCalls(sweep_case, SweepDepth::kQuick);
  }
}

TEST(QuickSweep, CrcMd5AndTheChecksumRecord) {
  SweepAll(FileCases());
}

TEST(QuickSweep, PlatformFileOperations) {
  SweepAll(PlatformCases());
}

TEST(QuickSweep, FileHelpers) {
  SweepAll(HelperCases());
}

TEST(QuickSweep, TheToolsCheck) {
  SweepAll(ToolCases());
}

TEST(QuickSweep, SearchesAndCommands) {
  SweepAll(SearchCases());
}

TEST(QuickSweep, EndsOfPrograms) {
  SweepAll(EndCases());
}

}  // namespace
}  // namespace morvane::testing

// The full sweep: every call of each operation fails in turn with each error
// the host gives for its entry, a short write among them.
#include <gtest/gtest.h>

#include "sweep/sweep_cases.h"

namespace morvane::testing {
namespace {

void SweepAll(const std::vector<SweepCase>& cases) {
  for (const SweepCase& sweep_case : cases) {
    SCOPED_TRACE(sweep_case.name);
    SweepCalls(sweep_case, SweepDepth::kFull);
  }
}

TEST(FullSweep, CrcMd5AndTheChecksumRecord) {
  SweepAll(FileCases());
}

TEST(FullSweep, PlatformFileOperations) {
  SweepAll(PlatformCases());
}

TEST(FullSweep, FileHelpers) {
  SweepAll(HelperCases());
}

TEST(FullSweep, TheToolsCheck) {
  SweepAll(ToolCases());
}

TEST(FullSweep, SearchesAndCommands) {
  SweepAll(SearchCases());
}

TEST(FullSweep, EndsOfPrograms) {
  SweepAll(EndCases());
}

}  // namespace
}  // namespace morvane::testing

// Every allocation of each operation fails in turn. Without the platform's
// start an operation completes or passes std::bad_alloc on, holding nothing
// and changing nothing half-way; where the platform has started (the tool's
// check, in a child) a failed allocation ends the program as run-time error 203.
#include <gtest/gtest.h>

#include "sweep/sweep_cases.h"

namespace morvane::testing {
namespace {

void SweepAll(std::vector<SweepCase> cases) {
  for (SweepCase& sweep_case : cases) {
    SCOPED_TRACE(sweep_case.name);
    const auto failure = sweep_case.documented_failure;
    sweep_case.documented_failure = [failure,
                                     child = sweep_case.in_child](const std::string& result) {
      if (child)
        return result.starts_with("exit 203\n") && Contains(result, "Runtime error 203 at");
      return result == "bad_alloc" || (failure && failure(result));
    };
    SweepAllocations(sweep_case);
  }
}

TEST(AllocationSweep, CrcMd5AndTheChecksumRecord) {
  SweepAll(FileCases());
}

TEST(AllocationSweep, PlatformFileOperations) {
  SweepAll(PlatformCases());
}

TEST(AllocationSweep, FileHelpers) {
  SweepAll(HelperCases());
}

TEST(AllocationSweep, TheToolsCheck) {
  SweepAll(ToolCases());
}

TEST(AllocationSweep, SearchesAndCommands) {
  SweepAll(SearchCases());
}

TEST(AllocationSweep, EndsOfPrograms) {
  SweepAll(EndCases());
}

}  // namespace
}  // namespace morvane::testing

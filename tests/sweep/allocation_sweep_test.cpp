// Every allocation of each operation fails in turn. Without the platform's
// start an operation completes or passes std::bad_alloc on, holding nothing
// and changing nothing half-way; where the platform has started (the tool's
// check, in a child) a failed allocation ends the program as run-time error 203.
#include <gtest/gtest.h>

#include "sweep/process_sweep_cases.h"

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

class AllocationSweep : public ::testing::TestWithParam<SweepGroup> {};

TEST_P(AllocationSweep, KeepsWhatMustHold) {
  SweepAll(GetParam().cases());
}

INSTANTIATE_TEST_SUITE_P(Operations, AllocationSweep, ::testing::ValuesIn(kSweepGroups), GroupName);

}  // namespace
}  // namespace morvane::testing

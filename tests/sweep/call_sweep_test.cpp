// The quick sweep: every call of each operation fails in turn with its entry's
// first error, and is interrupted where it can be. The full sweep
// (call_sweep_full_test.cpp) tries every error.
#include <gtest/gtest.h>

#include "sweep/process_sweep_cases.h"

namespace morvane::testing {
namespace {

class QuickSweep : public ::testing::TestWithParam<SweepGroup> {};

TEST_P(QuickSweep, KeepsWhatMustHold) {
  SweepAll(GetParam().cases(), SweepDepth::kQuick);
}

INSTANTIATE_TEST_SUITE_P(Operations, QuickSweep, ::testing::ValuesIn(kSweepGroups), GroupName);

}  // namespace
}  // namespace morvane::testing

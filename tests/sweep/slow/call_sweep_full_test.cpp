// The full sweep: every call of each operation fails in turn with each error
// the host gives for its entry, a short write among them.
#include <gtest/gtest.h>

#include "sweep/process_sweep_cases.h"

namespace morvane::testing {
namespace {

class FullSweep : public ::testing::TestWithParam<SweepGroup> {};

TEST_P(FullSweep, KeepsWhatMustHold) {
  SweepAll(GetParam().cases(), SweepDepth::kFull);
}

INSTANTIATE_TEST_SUITE_P(Operations, FullSweep, ::testing::ValuesIn(kSweepGroups), GroupName);

}  // namespace
}  // namespace morvane::testing

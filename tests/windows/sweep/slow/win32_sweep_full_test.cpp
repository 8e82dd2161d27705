// The full call sweep over the Win32 table: every call of each operation fails
// in turn with each error Windows gives for its entry.
#include <gtest/gtest.h>

#include "sweep/win32_sweep_groups.h"

namespace morvane::testing {
namespace {

class FullSweep : public ::testing::TestWithParam<SweepGroup> {};

TEST_P(FullSweep, KeepsWhatMustHold) {
  SweepAll(GetParam().cases(), SweepDepth::kFull);
}

INSTANTIATE_TEST_SUITE_P(Operations, FullSweep, ::testing::ValuesIn(kWin32SweepGroups), GroupName);

}  // namespace
}  // namespace morvane::testing

// The full sweep: every call of each operation fails in turn with each error
// the host gives for its entry, a short write among them.
#include <gtest/gtest.h>

#include "sweep/sweep_cases.h"

namespace morvane::testing {
namespace {

TEST(FullSweep, CrcMd5AndTheChecksumRecord) {
  SweepAll(FileCases(), SweepDepth::kFull);
}

TEST(FullSweep, PlatformFileOperations) {
  SweepAll(PlatformCases(), SweepDepth::kFull);
}

TEST(FullSweep, FileHelpers) {
  SweepAll(HelperCases(), SweepDepth::kFull);
}

TEST(FullSweep, TheToolsCheck) {
  SweepAll(ToolCases(), SweepDepth::kFull);
}

TEST(FullSweep, SearchesAndCommands) {
  SweepAll(SearchCases(), SweepDepth::kFull);
}

TEST(FullSweep, EndsOfPrograms) {
  SweepAll(EndCases(), SweepDepth::kFull);
}

}  // namespace
}  // namespace morvane::testing

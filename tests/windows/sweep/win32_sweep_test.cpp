// The quick call sweep over the Win32 table: every call of each operation fails
// in turn with its entry's first error. The full sweep (slow/) tries every error.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "sweep/win32_sweep_groups.h"
#include "wide_text.h"
#include "win32_calls.h"

namespace morvane::testing {
namespace {

class QuickSweep : public ::testing::TestWithParam<SweepGroup> {};

TEST_P(QuickSweep, KeepsWhatMustHold) {
  SweepAll(GetParam().cases(), SweepDepth::kQuick);
}

INSTANTIATE_TEST_SUITE_P(Operations, QuickSweep, ::testing::ValuesIn(kWin32SweepGroups), GroupName);

// The harness itself: a sweep that proves nothing, a handle left open and a
// success without its effect must each fail it.
HANDLE CreateMarker(const std::string& folder) {
  return win32.CreateFileW(WideFromUtf8(folder + "/MARK").c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
}

TEST(Win32SweepHarness, FailsASweepThatCannotHold) {
  const auto nothing = [](const std::string&) {};
  EXPECT_NONFATAL_FAILURE(
      SweepCalls(Case("no call", nothing, [](const std::string&) { return std::string("done"); }),
                 SweepDepth::kQuick),
      "makes no call");
  // Left open by the undisturbed run only (a failing open is a documented failure).
  EXPECT_NONFATAL_FAILURE(
      SweepCalls(Case(
                     "a leak", nothing,
                     [](const std::string& folder) {
                       return "opened=" +
                              std::to_string(CreateMarker(folder) != INVALID_HANDLE_VALUE);
                     },
                     [](const std::string& result) { return result == "opened=0"; }),
                 SweepDepth::kQuick),
      "left open: 1 handles");
  EXPECT_NONFATAL_FAILURE(SweepCalls(Case("a failure ignored", nothing,
                                          [](const std::string& folder) {
                                            const HANDLE marker = CreateMarker(folder);
                                            if (marker != INVALID_HANDLE_VALUE)
                                              win32.CloseHandle(marker);
                                            return std::string("made");
                                          }),
                                     SweepDepth::kQuick),
                          "without its effect");
}

}  // namespace
}  // namespace morvane::testing

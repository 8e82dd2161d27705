// The call sweep over the Win32 table, for the operations whose host code
// differs from POSIX: opening, reading, writing and replacing files, the
// mapping, directory search and program start. The quick form fails every call
// with its entry's first error; the full form (labelled slow) with each error.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "sweep/sweep_cases.h"
#include "wide_text.h"
#include "win32_calls.h"

namespace morvane::testing {
namespace {

// Windows enters a directory again by its path only: the saved directory is a
// handle whose path is read back when it is restored.
std::vector<SweepCase> Win32PlatformCases() {
  std::vector<SweepCase> cases = PlatformCases();
  for (SweepCase& sweep_case : cases) {
    if (sweep_case.name != "ChangeDirectory") continue;
    sweep_case.not_failed = {
        {"CreateFileW", "a directory that cannot be held is not saved, so not restored"},
        {"GetFinalPathNameByHandleW",
         "a saved directory whose path cannot be read cannot be entered again"},
        {"SetCurrentDirectoryW#2",
         "a saved directory that cannot be entered again cannot be "
         "restored"}};
  }
  return cases;
}

const SweepGroup kWin32SweepGroups[] = {
    {"CrcMd5AndTheChecksumRecord", &FileCases},
    {"PlatformFileOperations", &Win32PlatformCases},
    {"FileHelpers", &HelperCases},
    {"SearchesAndCommands", &SearchCases},
};

class QuickSweep : public ::testing::TestWithParam<SweepGroup> {};

TEST_P(QuickSweep, KeepsWhatMustHold) {
  SweepAll(GetParam().cases(), SweepDepth::kQuick);
}

INSTANTIATE_TEST_SUITE_P(Operations, QuickSweep, ::testing::ValuesIn(kWin32SweepGroups), GroupName);

class FullSweep : public ::testing::TestWithParam<SweepGroup> {};

TEST_P(FullSweep, KeepsWhatMustHold) {
  SweepAll(GetParam().cases(), SweepDepth::kFull);
}

INSTANTIATE_TEST_SUITE_P(Operations, FullSweep, ::testing::ValuesIn(kWin32SweepGroups), GroupName);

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

#pragma once
// The operations the Win32 sweeps run: those whose host code differs from
// POSIX (opening, reading, writing and replacing files, the mapping, directory
// search, program start) with the other in-process cases of sweep_cases.h.
#include <vector>

#include "sweep/sweep_cases.h"

namespace morvane::testing {

// Windows enters a directory again by its path only: the saved directory is a
// handle whose path is read back when it is restored.
inline std::vector<SweepCase> Win32PlatformCases() {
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

inline const SweepGroup kWin32SweepGroups[] = {
    {"CrcMd5AndTheChecksumRecord", &FileCases},
    {"PlatformFileOperations", &Win32PlatformCases},
    {"FileHelpers", &HelperCases},
    {"SearchesAndCommands", &SearchCases},
};

}  // namespace morvane::testing

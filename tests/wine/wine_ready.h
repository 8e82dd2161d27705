#pragma once
// Whether a program of the Windows build can run here under Wine. The Wine
// tests are skipped when it cannot, and fail instead when MORVANE_REQUIRE_WINE
// is set (scripts/test-windows).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace morvane::testing {

// Empty when the program and Wine are both there; otherwise what is missing.
inline std::string WineMissing(const std::string& program) {
  if (access(program.c_str(), R_OK) != 0) return program + " is not built (scripts/build windows)";
  if (access("/usr/bin/wine", X_OK) != 0) return "wine is not installed (scripts/setup-windows)";
  return std::string();
}

}  // namespace morvane::testing

// Ends the test as skipped (failed under MORVANE_REQUIRE_WINE) unless the
// program can run under Wine.
#define MORVANE_SKIP_UNLESS_WINE_RUNS(program)                                    \
  do {                                                                            \
    const std::string wine_missing = ::morvane::testing::WineMissing(program);    \
    if (!wine_missing.empty()) {                                                  \
      if (std::getenv("MORVANE_REQUIRE_WINE") != nullptr) FAIL() << wine_missing; \
      GTEST_SKIP() << wine_missing;                                               \
    }                                                                             \
  } while (false)

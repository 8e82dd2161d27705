#pragma once
// Running probe_console (tests/console/probes/console.cpp) on a terminal and
// reading what it reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/probe_io.h"
#include "common/temp_dir.h"
#include "common/terminal.h"

namespace morvane::testing {

inline std::string Write(const std::string& text) {
  return "write:" + Hex(text);
}

// Runs probe_console with the steps on a terminal; the probe's report lines
// (what it observed) come back in report.
struct ProbeRun {
  TerminalRun terminal;
  std::vector<std::string> report;
  bool Reported(const std::string& line) const {
    for (const std::string& l : report)
      if (l == line) return true;
    return false;
  }
  std::string Report() const {
    std::string all;
    for (const std::string& l : report) all += l + "\n";
    return all;
  }
};

inline ProbeRun RunProbe(const std::vector<std::string>& steps,
                         const TerminalOptions& options = {}) {
  TempDir dir;
  std::vector<std::string> argv = {ProbePath("console"), dir.File("report")};
  argv.insert(argv.end(), steps.begin(), steps.end());
  ProbeRun run;
  run.terminal = RunOnTerminal(argv, options);
  run.report = ReportLines(ReadFile(dir.File("report")));
  EXPECT_FALSE(run.terminal.timed_out);
  return run;
}

// The escape sequences in raw output, each as it was sent.
inline std::vector<std::string> EscapeSequences(const std::string& output) {
  std::vector<std::string> found;
  for (std::size_t i = output.find('\x1b'); i != std::string::npos;
       i = output.find('\x1b', i + 1)) {
    std::size_t end = i + 1;
    if (end < output.size() && output[end] == '[') {
      ++end;
      while (end < output.size() && !(output[end] >= 0x40 && output[end] <= 0x7E)) ++end;
    }
    found.push_back(output.substr(i, end + 1 - i));
  }
  return found;
}

}  // namespace morvane::testing

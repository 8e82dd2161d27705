#pragma once
// The operations that end the program, each run in a forked child: the tool's
// whole check as its main runs it, and whole programs' ends. With the cases of
// sweep_cases.h they make the sweeps' groups.
#include <morvane/support/console/keyboard.h>
#include <morvane/support/memory_report.h>
#include <morvane/support/platform/end.h>
#include <morvane/support/platform/system.h>
#include <morvane/support/screen.h>
#include <morvane/support/startup.h>
#include <morvane/support/watchdog.h>
#include <morvane/tool/check.h>
#include <termios.h>

#include "common/fixed_heap.h"
#include "sweep/sweep_cases.h"

namespace morvane::testing {

// The tool's whole check as its main runs it, in a child: the answer, never 1
// for a file whose CRC was not read whole.
inline std::vector<SweepCase> ToolCases() {
  std::vector<SweepCase> cases;
  // The arguments are made without allocating: every allocation counted is the
  // program's own.
  const auto check = [](const std::string& value) {
    return [value](const std::string& folder) {
      static char program_name[] = "morvane";
      static char file[4096];
      static char expected[64];
      std::snprintf(file, sizeof file, "%s/PROG.exe", folder.c_str());
      std::snprintf(expected, sizeof expected, "%s", value.c_str());
      static char* argv[] = {program_name, file, expected, nullptr};
      StartProgram(3, argv);
      RunCheck(ProgramArguments());
      return std::string("RunCheck returned");
    };
  };
  const auto program = [](const std::string& folder) {
    if (FILE* f = std::fopen((folder + "/PROG.exe").c_str(), "wb")) {
      const std::string bytes = ProgramBytes();
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  };
  CrcCalculator calculator;
  const std::string bytes = ProgramBytes();
  const std::string crc = Hex8(calculator.MemoryCrc(bytes.data(), bytes.size()));
  // A failure answers "no match" or "missing", or ends with a run-time error.
  const auto not_a_match = [](const std::string& result) {
    return result.starts_with("exit 0\n") || result.starts_with("exit 3\n") ||
           (result.starts_with("exit 2") && Contains(result, "Runtime error "));
  };
  cases.push_back(
      Case("the tool's check, matching", program, check(crc), not_a_match, nullptr, true));
  cases.push_back(Case("the tool's check, not matching", program, check("12345678"), not_a_match,
                       nullptr, true));
  return cases;
}

// Whole programs' ends, each in a child: an end handler, the run-time error
// report, the memory shortage report, a screen with a prompt, the console's
// key read in raw mode.
inline std::vector<SweepCase> EndCases() {
  std::vector<SweepCase> cases;
  const auto start = [] {
    static char program_name[] = "probe";
    static char* argv[] = {program_name, nullptr};
    StartProgram(1, argv);
  };
  static EndHandler earlier = nullptr;
  cases.push_back(Case(
      "StartProgram and ExitProgram with an end handler", nullptr,
      [start](const std::string&) {
        start();
        earlier = EndHandlerHead();
        SetEndHandlerHead(+[] {
          SetEndHandlerHead(earlier);
          WriteStandardOutput("handler ran\n", 12);
        });
        ExitProgram(7);
        return std::string("ExitProgram returned");
      },
      // Standard output's write errors are ignored: the line may be lost.
      [](const std::string& result) { return result == "exit 7\n"; }, nullptr, true));
  cases.push_back(Case(
      "the run-time error report", nullptr,
      [start](const std::string&) {
        start();
        static const FixedHeap heap(HeapReadings{});
        InstallWatchdog();
        EndWithRuntimeError(204, 0x1234);
        return std::string("EndWithRuntimeError returned");
      },
      // Standard output's write errors are ignored and a heap figure that
      // cannot be read is given as the most: the text may differ, the end not.
      [](const std::string& result) { return result.starts_with("exit 1\n"); }, nullptr, true));
  cases.push_back(Case(
      "the memory shortage report", nullptr,
      [start](const std::string&) {
        start();
        static const FixedHeap heap(HeapReadings{});
        MemoryShortageHalt(ShortText("SWEEP"));
        return std::string("MemoryShortageHalt returned");
      },
      [](const std::string& result) { return result.starts_with("exit 8\n"); }, nullptr, true));
  // On a terminal: a key the prompt refuses, with its tone, then one it takes.
  // One tone only: a second bell within 100 ms is not rung, so whether it rang
  // would depend on how busy the machine is.
  cases.push_back(Case(
      "a screen with a prompt, a key read and a tone", nullptr,
      [start](const std::string&) {
        start();
        WriteAt(3, 2, ShortText("Continue? "));
        const char answer = AskYesNo();
        WriteStandardOutput(&answer, 1);
        ExitProgram(0);
        return std::string("ExitProgram returned");
      },
      [](const std::string& result) { return result.starts_with("exit 0\n"); }, nullptr, true));
  cases.back().input = "xj";
  cases.back().on_terminal = true;
  // The console's keys in raw mode: a cursor key's sequence, then a line edited
  // with DEL and ended with CR. The cursor is placed first: asking the terminal
  // for it would wait for an answer.
  cases.push_back(Case(
      "the console's key read in raw mode", nullptr,
      [start](const std::string&) {
        start();
        MoveCursor(1, 1);
        std::string keys;
        for (int i = 0; i < 2; ++i)
          keys += std::to_string(static_cast<unsigned char>(GetKey())) + " ";
        // Whether they came in raw mode (read beside the table: no call of the operation).
        termios modes{};
        keys += ::tcgetattr(0, &modes) == 0 && (modes.c_lflag & ICANON) == 0 ? "raw " : "lines ";
        const std::string line = ReadConsoleLine(20);
        const std::string text =
            keys + "[" + line + "] ended=" + std::to_string(KeyInputEnded()) + "\r\n";
        WriteStandardOutput(text.data(), text.size());
        ExitProgram(0);
        return std::string("ExitProgram returned");
      },
      [](const std::string& result) { return result.starts_with("exit 0\n"); }, nullptr, true));
  cases.back().input =
      "\x1b[Aab\x7f"
      "c\r";
  cases.back().on_terminal = true;
  for (SweepCase& sweep_case : cases) sweep_case.prepare = [](const std::string&) {};
  return cases;
}

inline const SweepGroup kSweepGroups[] = {
    {"CrcMd5AndTheChecksumRecord", &FileCases},
    {"PlatformFileOperations", &PlatformCases},
    {"FileHelpers", &HelperCases},
    {"TheToolsCheck", &ToolCases},
    {"SearchesAndCommands", &SearchCases},
    {"EndsOfPrograms", &EndCases},
};
}  // namespace morvane::testing

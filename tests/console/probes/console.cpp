// probe_console REPORT STEP...: starts the platform and the console, then runs
// the steps in order and appends what they observe to the file REPORT ("-": no
// report). Texts are given in hexadecimal so that any byte can be passed.
//   redirect:PATH  (before the console starts) standard output to a new file;
//                  "redirect:-" to a read-only /dev/null
//   cursor         "cursor C R": CursorColumn, CursorRow
//   window         "window W H"
//   binding        "binding N" (0 terminal, 1 controlling terminal, 2 plain)
//   write:HEX      ConsoleWrite
//   attr:N         SetTextAttribute (decimal)
//   move:C,R       MoveCursor
//   plain          UsePlainStandardOutput
//   readline       "line HEX": one line read from standard input
//   kept           "kept HEX": the bytes the cursor query kept for keyboard input
//   exit:N         ends through the end processing with code N
//   modes          "modes 1|0": BeginTerminalModes clearing ICANON and ECHO
//   endmodes       EndTerminalModes
//   lflags         "lflags ICANON ECHO": the terminal's two flags now (1 set)
//   signal:N       raises signal N
//   child:CMD      runs /bin/sh -c CMD through the platform and waits
#include <fcntl.h>
#include <morvane/support/console/console.h>
#include <morvane/support/console/console_device.h>
#include <morvane/support/console/input_buffer.h>
#include <morvane/support/console/terminal_modes.h>
#include <morvane/support/platform/end.h>
#include <morvane/support/platform/process.h>
#include <morvane/support/platform/system.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/probe_io.h"

using morvane::testing::Hex;
using morvane::testing::Unhex;

namespace {

std::string report_path;

void Report(const std::string& line) {
  morvane::testing::AppendReport(report_path, line);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace morvane;
  if (argc < 2) return 64;
  report_path = argv[1];
  int first = 2;
  for (; first < argc && std::string(argv[first]).rfind("redirect:", 0) == 0; ++first) {
    // "redirect:-": standard output that cannot be written (read-only /dev/null).
    const std::string target = argv[first] + 9;
    int fd = target == "-" ? open("/dev/null", O_RDONLY)
                           : open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    close(fd);
  }
  StartPlatform(argc, argv);
  StartConsole();
  for (int i = first; i < argc; ++i) {
    const std::string step = argv[i];
    const auto colon = step.find(':');
    const std::string name = step.substr(0, colon);
    const std::string value = colon == std::string::npos ? "" : step.substr(colon + 1);
    if (name == "cursor") {
      const int column = CursorColumn();
      Report("cursor " + std::to_string(column) + " " + std::to_string(CursorRow()));
    } else if (name == "window") {
      Report("window " + std::to_string(WindowWidth()) + " " + std::to_string(WindowHeight()));
    } else if (name == "binding") {
      Report("binding " + std::to_string(static_cast<int>(CurrentConsoleBinding())));
    } else if (name == "write") {
      ConsoleWrite(Unhex(value));
    } else if (name == "attr") {
      SetTextAttribute(static_cast<std::uint8_t>(std::stoi(value)));
    } else if (name == "move") {
      MoveCursor(std::stoi(value), std::stoi(value.substr(value.find(',') + 1)));
    } else if (name == "plain") {
      UsePlainStandardOutput();
    } else if (name == "readline") {
      std::string line;
      char c;
      while (read(0, &c, 1) == 1) {
        line += c;
        if (c == '\n') break;
      }
      Report("line " + Hex(line));
    } else if (name == "kept") {
      Report("kept " + Hex(TakeKeptConsoleInput()));
    } else if (name == "modes") {
      const bool begun = BeginTerminalModes(ConsoleTerminal(),
                                            TerminalModeChange{.line_editing = true, .echo = true});
      Report(std::string("modes ") + (begun ? "1" : "0"));
    } else if (name == "endmodes") {
      EndTerminalModes();
    } else if (name == "lflags") {
      termios t{};
      tcgetattr(static_cast<int>(ConsoleTerminal().value), &t);
      Report(std::string("lflags ") + ((t.c_lflag & ICANON) ? "1" : "0") + " " +
             ((t.c_lflag & ECHO) ? "1" : "0"));
    } else if (name == "signal") {
      raise(std::stoi(value));
    } else if (name == "child") {
      StartProgramAndWait("/bin/sh", {"-c", value});
    } else if (name == "exit") {
      EndProgram(static_cast<std::uint8_t>(std::stoi(value)));
    } else {
      Report("unknown step " + step);
      return 64;
    }
  }
  return 0;
}

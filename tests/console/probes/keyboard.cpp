// probe_keyboard REPORT STEP...: starts the platform and the console, then runs
// the steps in order and appends what they observe to the file REPORT.
//   stdin:PATH   (before the console starts) standard input from the file PATH
//   ready        enters raw mode (KeyWaiting), then writes "ready"
//   keys:N       "keys K1 K2 ...": N codes from GetKey, in decimal
//   flush        "flush K1 K2 ...": the codes while KeyWaiting reports one
//   waiting      "waiting 1|0": KeyWaiting
//   ended        "ended 1|0": KeyInputEnded
//   line:N       "line HEX": ReadConsoleLine(N)
//   cursor       asks for the cursor position (CursorColumn)
//   attr:N       SetTextAttribute
//   tone:HZ      ToneOn, ToneOff
//   pause:MS     Pause
//   lflags       "lflags ICANON ECHO" of the key terminal (1 set)
#include <fcntl.h>
#include <morvane/support/console/console.h>
#include <morvane/support/console/keyboard.h>
#include <morvane/support/console/sound.h>
#include <morvane/support/platform/system.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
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
  for (; first < argc && std::string(argv[first]).rfind("stdin:", 0) == 0; ++first) {
    const int fd = open(argv[first] + 6, O_RDONLY);
    dup2(fd, 0);
    close(fd);
  }
  StartPlatform(argc, argv);
  StartConsole();
  for (int i = first; i < argc; ++i) {
    const std::string step = argv[i];
    const auto colon = step.find(':');
    const std::string name = step.substr(0, colon);
    const std::string value = colon == std::string::npos ? "" : step.substr(colon + 1);
    if (name == "ready") {
      KeyWaiting();
      ConsoleWrite("ready");
    } else if (name == "keys") {
      std::string line = "keys";
      for (int n = std::stoi(value); n > 0; --n) {
        line += ' ';
        line += std::to_string(static_cast<unsigned char>(GetKey()));
      }
      Report(line);
    } else if (name == "flush") {
      std::string line = "flush";
      while (KeyWaiting()) {
        line += ' ';
        line += std::to_string(static_cast<unsigned char>(GetKey()));
      }
      Report(line);
    } else if (name == "waiting") {
      Report(std::string("waiting ") + (KeyWaiting() ? "1" : "0"));
    } else if (name == "ended") {
      Report(std::string("ended ") + (KeyInputEnded() ? "1" : "0"));
    } else if (name == "line") {
      Report("line " + Hex(ReadConsoleLine(static_cast<std::size_t>(std::stoi(value)))));
    } else if (name == "cursor") {
      CursorColumn();
    } else if (name == "attr") {
      SetTextAttribute(static_cast<std::uint8_t>(std::stoi(value)));
    } else if (name == "tone") {
      ToneOn(static_cast<std::uint16_t>(std::stoi(value)));
      ToneOff();
    } else if (name == "pause") {
      Pause(static_cast<std::uint16_t>(std::stoi(value)));
    } else if (name == "lflags") {
      termios t{};
      const int fd = isatty(0) ? 0 : open("/dev/tty", O_RDONLY | O_NOCTTY);
      tcgetattr(fd, &t);
      Report(std::string("lflags ") + ((t.c_lflag & ICANON) ? "1" : "0") + " " +
             ((t.c_lflag & ECHO) ? "1" : "0"));
    } else {
      Report("unknown step " + step);
      return 64;
    }
  }
  return 0;
}

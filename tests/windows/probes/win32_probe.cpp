// Does what argv[1] names with the Windows platform, for the tests that need a
// second process: file sharing, arguments as Windows hands them over, and the
// ends of a program (run-time errors, processor faults, exit codes above 255).
#include <morvane/support/platform/end.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/system.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/probe_io.h"

using namespace morvane;

namespace {

void Say(const std::string& text) {
  WriteStandardOutput(text.data(), text.size());
}

// Waits until the test closes this probe's standard input.
void WaitForInputEnd() {
  char buffer[64];
  while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
  }
}

volatile int zero = 0;
int* volatile nowhere = nullptr;

}  // namespace

int main(int argc, char** argv) {
  StartPlatform(argc, argv);
  const std::vector<std::string>& arguments = ProgramArguments();
  const std::string how = arguments.empty() ? "" : arguments[0];
  const std::string first = arguments.size() > 1 ? arguments[1] : "";
  const int number = arguments.size() > 2 ? std::atoi(arguments[2].c_str()) : 0;
  if (how == "open" || how == "hold") {
    // open <file> <mode>: the pending I/O error of opening is the exit code;
    // hold keeps the file open until standard input ends.
    SetFileOpenMode(static_cast<std::uint8_t>(number));
    BinaryFile file;
    AssignFile(file, first);
    ResetFile(file);
    const std::uint16_t code = IoResult();
    if (how == "hold") {
      Say("held " + std::to_string(code) + "\n");
      WaitForInputEnd();
    }
    if (code == 0) CloseFile(file);
    EndProgram(static_cast<std::uint8_t>(code));
  }
  if (how == "arguments") {  // one line a argument, in hexadecimal
    for (std::size_t i = 1; i < arguments.size(); ++i) Say(testing::Hex(arguments[i]) + "\n");
    EndProgram(0);
  }
  if (how == "runtime-error")
    EndWithRuntimeError(static_cast<std::uint16_t>(std::atoi(first.c_str())), 0x1234);
  if (how == "divide") Say(std::to_string(7 / zero));
  if (how == "access") Say(std::to_string(*nowhere));
  return 99;
}

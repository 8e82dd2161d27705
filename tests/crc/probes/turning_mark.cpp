// Computes FileCrc with the progress flag on for each argument. Standard output
// carries only what the calculator writes (the turning marks); standard error
// gets one line per file: the CRC in hexadecimal and the progress step.
#include <cstdio>
#include <string>

#include "crc/crc_calculator.h"
#include "support/console/console.h"
#include "support/platform/end.h"
#include "support/platform/system.h"

int main(int argc, char** argv) {
  morvane::StartPlatform(argc, argv);
  morvane::StartConsole();
  morvane::CrcCalculator calculator;
  calculator.progress_flag = true;
  for (const std::string& name : morvane::ProgramArguments()) {
    const std::uint32_t crc = calculator.FileCrc(morvane::ShortText(name));
    std::fprintf(stderr, "%08X %u\n", static_cast<unsigned>(crc),
                 static_cast<unsigned>(calculator.ProgressStep()));
  }
  morvane::EndProgram(0);
}

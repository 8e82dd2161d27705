// Computes FileCrc with the progress flag on for each argument. Standard output
// carries only what the calculator writes (the turning marks); standard error
// gets one line per file: the CRC in hexadecimal, the progress step and the I/O
// error left pending. With "--failing-output" first, standard output is
// /dev/full, so every console write fails.
#include <fcntl.h>
#include <morvane/crc/crc_calculator.h>
#include <morvane/support/console/console.h>
#include <morvane/support/platform/end.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/system.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  const bool failing_output = argc > 1 && std::string(argv[1]) == "--failing-output";
  if (failing_output) {
    const int full = open("/dev/full", O_WRONLY);
    if (full < 0 || dup2(full, STDOUT_FILENO) < 0) return 9;
    close(full);
  }
  morvane::StartPlatform(argc, argv);
  morvane::StartConsole();
  morvane::CrcCalculator calculator;
  calculator.progress_flag = true;
  for (const std::string& name : morvane::ProgramArguments()) {
    if (name == "--failing-output") continue;
    const std::uint32_t crc = calculator.FileCrc(morvane::ShortText(name));
    std::fprintf(stderr, "%08X %u %u\n", static_cast<unsigned>(crc),
                 static_cast<unsigned>(calculator.ProgressStep()),
                 static_cast<unsigned>(morvane::IoResult()));
  }
  morvane::EndProgram(0);
}

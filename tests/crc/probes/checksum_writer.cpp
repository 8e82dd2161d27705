// Writes the checksum file for the name given as the last argument, with the
// console started as a program would start it. Standard output carries only what
// the writer shows (the turning mark); standard error gets the pending I/O error
// left afterwards. With "--failing-output" first, standard output is /dev/full,
// so every console write fails.
#include <fcntl.h>
#include <morvane/crc/checksum_file.h>
#include <morvane/support/console/console.h>
#include <morvane/support/platform/end.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/system.h>
#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--failing-output") {
    const int full = open("/dev/full", O_WRONLY);
    if (full < 0 || dup2(full, STDOUT_FILENO) < 0) return 9;
    close(full);
  }
  morvane::StartPlatform(argc, argv);
  morvane::StartConsole();
  morvane::WriteChecksumFile(morvane::ShortText(morvane::ProgramArguments().back()));
  std::fprintf(stderr, "%u\n", static_cast<unsigned>(morvane::IoResult()));
  morvane::EndProgram(0);
}

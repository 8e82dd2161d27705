// FileCrc of one file as a whole process, with one engine path forced:
//   compare_filecrc PATH FILE
// prints the CRC in hex. bench/compare runs it beside `morvane` and the bare
// read loop to show what each path costs when it is fed 10240-byte blocks
// straight from the kernel. Built by bench/compare.
#include <morvane/crc/crc_calculator.h>
#include <morvane/crc/crc_path_hooks.h>
#include <morvane/support/platform/system.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  morvane::StartPlatform(argc, argv);
  const std::vector<std::string>& arguments = morvane::ProgramArguments();
  if (arguments.size() != 2) {
    std::fprintf(stderr, "usage: compare_filecrc PATH FILE\n");
    return 2;
  }
  bool forced = false;
  for (morvane::CrcPath path : morvane::AllCrcPaths())
    if (morvane::CrcPathName(path) == arguments[0]) forced = morvane::ForceCrcPath(path);
  if (!forced) {
    std::fprintf(stderr, "compare_filecrc: path %s is unknown or not available here\n",
                 arguments[0].c_str());
    return 2;
  }
  morvane::CrcCalculator calculator;
  const std::uint32_t value = calculator.FileCrc(morvane::ShortText(arguments[1]));
  if (!calculator.LastReadComplete()) {
    std::fprintf(stderr, "compare_filecrc: could not read %s\n", arguments[1].c_str());
    return 1;
  }
  std::printf("%08x\n", value);
  return 0;
}

// Runs the start-up step (which records ProgramPath), then prints FindProgram of
// each argument on a line of its own: "1 <full path>" or "0 <name as returned>".
// Ends with exit code 1 when an I/O error was left pending.
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/system.h>
#include <morvane/support/search_path.h>
#include <morvane/support/startup.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  using namespace morvane;
  StartProgram(argc, argv);
  bool pending = false;
  for (const std::string& name : ProgramArguments()) {
    ShortText result;
    const bool found = FindProgram(ShortText(name), result);
    pending = pending || IoErrorPending();
    std::printf("%d %s\n", found ? 1 : 0, result.str().c_str());
  }
  return pending ? 1 : 0;
}

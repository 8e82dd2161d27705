// probe_startup_run HOW [ARG]: runs the start-up step, then ends as HOW says.
//   start            nothing more (ends with 0)
//   exit N           writes "main;" and ends with N
//   version N        the system reports version N; writes "main;" if it runs on
//   handler          a handler writes after ExitProgram has closed standard output
//   runtime N        ends with run-time error N
//   title HEADING    writes TitleLine(HEADING) and a line end
//   titlesize HEADING  writes the length of TitleLine(HEADING)
//   path             writes ProgramPath
#include <morvane/support/console/console.h>
#include <morvane/support/platform/end.h>
#include <morvane/support/platform/system_calls.h>
#include <morvane/support/startup.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

using namespace morvane;

namespace {

std::uint16_t reported_version = 0;
// A kernel other than Linux, whose release counts as it is.
int ReportedNames(struct utsname* names) {
  *names = utsname{};
  std::snprintf(names->sysname, sizeof names->sysname, "Other");
  std::snprintf(names->release, sizeof names->release, "%u.%u", reported_version / 100u,
                reported_version % 100u);
  return 0;
}
EndHandler saved_handler = nullptr;

void Reporter() {
  ConsoleWrite("handler;");
  SetEndHandlerHead(saved_handler);
}
void Earlier() {
  ConsoleWrite("earlier;");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string how = argc > 1 ? argv[1] : "";
  const std::string argument = argc > 2 ? argv[2] : "";
  std::optional<ScopedSystemCall<&SystemCalls::uname>> names;  // kept: the program never returns
  if (how == "version") {
    reported_version = static_cast<std::uint16_t>(std::atoi(argument.c_str()));
    names.emplace(ReportedNames);
  }
  StartProgram(argc, argv);
  if (how == "start") ExitProgram(0);
  if (how == "exit") {
    ConsoleWrite("main;");
    ExitProgram(static_cast<std::uint8_t>(std::atoi(argument.c_str())));
  }
  if (how == "version") {
    ConsoleWrite("main;");
    ExitProgram(0);
  }
  if (how == "handler") {
    SetEndHandlerHead(Earlier);
    saved_handler = EndHandlerHead();
    SetEndHandlerHead(Reporter);
    ConsoleWrite("before;");
    ExitProgram(5);
  }
  if (how == "runtime") {
    SetEndHandlerHead(Earlier);
    EndWithRuntimeError(static_cast<std::uint16_t>(std::atoi(argument.c_str())), 0x00C0FFEE);
  }
  if (how == "title") {
    ConsoleWriteLine(TitleLine(ShortText(argument)).view());
    ExitProgram(0);
  }
  if (how == "titlesize") {
    ConsoleWrite(std::to_string(TitleLine(ShortText(argument)).size()));
    ExitProgram(0);
  }
  if (how == "path") {
    ConsoleWrite(ProgramPath().view());
    ExitProgram(0);
  }
  ExitProgram(99);
}

/*
 * Runs a command line through the given interpreter's -c option, or through /bin/sh when none is
 * named.
 */
#include <morvane/support/platform/process.h>

#include <string>

namespace morvane {

bool RunCommandInterpreter(std::string_view interpreter, std::string_view command_line) {
  return StartProgramAndWait(interpreter.empty() ? std::string_view("/bin/sh") : interpreter,
                             {std::string("-c"), std::string(command_line)});
}

}  // namespace morvane

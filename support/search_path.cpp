#include <morvane/support/path_text.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/process.h>
#include <morvane/support/platform/system.h>
#include <morvane/support/search_path.h>
#include <morvane/support/startup.h>

#include <string>
#include <string_view>
#include <vector>

namespace morvane {
namespace {

// The folders where DOS-era systems keep their tools; an unset variable leaves
// an empty entry, which the search skips.
ShortText FallbackSearchList() {
  return ShortText("C:\\DOS;C:\\WINDOWS;C:\\NWDOS;") + EnvironmentValue("windir") + ";" +
         EnvironmentValue("NWDOSCFG") + ";C:\\NWCLIENT;C:\\OPENDOS";
}

}  // namespace

bool FindProgram(const ShortText& name, ShortText& result) {
  const ShortText program_list =
      DirectoryOfPath(ProgramPath()) + ";" + ShortText(ProgramSearchPath());
  std::string found = SearchFileAlongList(name.view(), program_list.view());
  if (found.empty()) found = SearchFileAlongList(name.view(), FallbackSearchList().view());
  const bool exists = !found.empty();
  result = exists ? ShortText(FullPathName(found)) : name;
  IoResult();
  return exists;
}

ShortText ComFileName(const ShortText& path) {
  const PathParts parts = SplitPath(ShortText(FullPathName(path.view())));
  return parts.directory + parts.name + ".COM";
}

void RunCommand(const ShortText& command_line) {
  if (command_line.empty()) return;
  // The argument text is cut as a whole, so at most 252 characters of the line
  // reach the interpreter.
  const ShortText argument_text = ShortText("/C ") + command_line;
  RunCommandInterpreter(EnvironmentValue("COMSPEC"), argument_text.view().substr(3));
}

}  // namespace morvane

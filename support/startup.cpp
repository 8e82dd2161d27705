#include <morvane/support/console/console.h>
#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/end.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/system.h>
#include <morvane/support/startup.h>

#include <string>

namespace morvane {
namespace {

ShortText program_path;

constexpr std::uint16_t kLowestSystemVersion = 400;

}  // namespace

void StartProgram(int argc, char** argv) {
  StartPlatform(argc, argv);
  StartConsole();
  program_path = ShortText(ProgramFilePath());
  // The program's first output never continues a line someone else left open.
  if (CursorColumn() > 1) ConsoleWrite("\r\n");
  IoResult();
  CheckSystemVersion();
}

ShortText ProgramPath() {
  return program_path;
}

void CheckSystemVersion() {
  const std::uint16_t version = SystemVersionNumber();
  if (version >= kLowestSystemVersion) return;
  ConsoleWrite(
      "This program requires MS-DOS 5.00/NDOS 7.00/FreeDOS/WinNT 4.0/Win95 or above!\a\r\n");
  ConsoleWrite("Found DOS/Win Emulation version = " + std::to_string(version) + "\r\n");
  ExitProgram(1);
}

void ExitProgram(std::uint8_t code) {
  CloseStandardOutput();
  EndProgram(code);
}

bool FileExists(const ShortText& name) {
  DirectorySearch search;
  FindFirst(name.view(), kAttrAny, search);
  const bool found = SearchStatus() == 0;
  FindClose(search);
  return found && name.view().find_first_of("?*") == std::string_view::npos;
}

ShortText TitleLine(const ShortText& heading) {
  const std::int32_t width = MinOf(WindowWidth() - 2, 78);
  // The fill width is kept to 8 bits; a window narrower than 2 columns would
  // turn its negative width into a fill of 255, so it gets none.
  const std::size_t fill_to = width < 0 ? 0 : static_cast<std::uint8_t>(width);
  ShortText line("----=[ ");
  line += heading;
  line += " ]=-";
  while (line.size() < fill_to) line += '-';
  return line;
}

std::int32_t MinOf(std::int32_t a, std::int32_t b) {
  return a < b ? a : b;
}

}  // namespace morvane

// probe_files_run_on_terminal COMMAND [raw]: runs COMMAND through RunCommand on
// the console's terminal (with the terminal in raw mode first when "raw" is
// given), then writes "|" and the cursor column the console knows afterwards. A
// command that wrote "abc" from column 1 gives "abc|4" when the console asked the
// terminal again after the child.
#include <morvane/support/console/console.h>
#include <morvane/support/console/terminal_modes.h>
#include <morvane/support/platform/system.h>
#include <morvane/support/search_path.h>

#include <string>

int main(int argc, char** argv) {
  using namespace morvane;
  StartPlatform(argc, argv);
  StartConsole();
  if (argc < 2 || CursorColumn() != 1) return 2;  // the first question to the terminal
  const bool raw = argc > 2 && std::string(argv[2]) == "raw";
  if (raw &&
      !BeginTerminalModes(StandardOutputDevice(), TerminalModeChange{.line_editing = true,
                                                                     .echo = true,
                                                                     .input_translation = true,
                                                                     .flow_control = true,
                                                                     .signal_keys = true}))
    return 3;
  RunCommand(ShortText(std::string(argv[1])));
  std::string shown = "|";
  shown += std::to_string(CursorColumn());
  ConsoleWrite(shown);
  if (raw) EndTerminalModes();
  return 0;
}

// A screen of the console layer on the Win32 console under Wine, seen on a
// pseudo-terminal: colours and positions through the Win32 console calls, keys
// through ReadConsoleInputW. Skipped when the Windows build or Wine is missing,
// unless MORVANE_REQUIRE_WINE is set (scripts/test-windows).
#include <gtest/gtest.h>

#include <string>

#include "common/terminal.h"
#include "wine_ready.h"

namespace morvane {
namespace {

using testing::RunOnTerminal;
using testing::TerminalOptions;
using testing::TerminalRun;

TEST(WineConsoleTest, ColoursPositionsAndKeys) {
  const std::string probe = std::string(MORVANE_WINDOWS_BUILD_DIR) + "/probes/console_screen.exe";
  MORVANE_SKIP_UNLESS_WINE_RUNS(probe);
  TerminalOptions options;
  options.timeout_ms = 60000;
  // "x", then the up arrow as a terminal sends it, then "y".
  options.input = {{"ready", "x", 300}, {"", "\x1b[A", 300}};
  const TerminalRun run = RunOnTerminal({MORVANE_SOURCE_DIR "/scripts/wine-run", probe}, options);
  ASSERT_FALSE(run.timed_out) << testing::Printable(run.output);
  EXPECT_EQ(run.exit_code, 0) << run.Screen();
  // Yellow (14) on blue (1) in the console's colours: bright yellow on blue.
  EXPECT_EQ(run.ScreenText(3),
            "    Gr\xC3\xBC\xC3\x9F"
            "e \xE2\x96\xA0");
  const testing::TerminalCell& coloured = run.Cell(5, 3);
  EXPECT_EQ(coloured.text, "G");
  EXPECT_TRUE(coloured.foreground == 11 || (coloured.foreground == 3 && coloured.bold))
      << coloured.foreground;
  EXPECT_EQ(coloured.background, 4);
  const testing::TerminalCell& after = run.Cell(1, 4);
  EXPECT_EQ(after.text, "r");
  EXPECT_TRUE(after.foreground == -1 || after.foreground == 7) << after.foreground;
  EXPECT_TRUE(after.background == -1 || after.background == 0) << after.background;
  // "x", then the arrow as 0 and its scan code 72.
  EXPECT_EQ(run.ScreenText(5), "keys 120 0 72") << run.Screen();
  EXPECT_EQ(run.ScreenText(6), "column 14 row 5") << run.Screen();
}

// Ctrl+C while a key is awaited ends the program through the console's control
// handler (the modes put back first), not as a key.
TEST(WineConsoleTest, CtrlCEndsTheProgram) {
  const std::string probe = std::string(MORVANE_WINDOWS_BUILD_DIR) + "/probes/console_screen.exe";
  MORVANE_SKIP_UNLESS_WINE_RUNS(probe);
  TerminalOptions options;
  options.timeout_ms = 60000;
  options.input = {{"ready", "\x03", 300}};
  const TerminalRun run = RunOnTerminal({MORVANE_SOURCE_DIR "/scripts/wine-run", probe}, options);
  ASSERT_FALSE(run.timed_out) << testing::Printable(run.output);
  // The program ended without taking a key (Wine's own status for an end by
  // Ctrl+C does not carry the system's code, so it is not looked at).
  EXPECT_EQ(run.ScreenText(4), "ready") << run.Screen();
  EXPECT_EQ(run.ScreenText(5), "") << run.Screen();
}

}  // namespace
}  // namespace morvane

// morvane.exe from the Windows build on a real pseudo-terminal under Wine, whose
// console host draws the Win32 console with ANSI sequences: the usage screen's
// cells and colours as a terminal shows them. Skipped when the Windows build or
// Wine is missing, unless MORVANE_REQUIRE_WINE is set (scripts/test-windows).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "common/terminal.h"
#include "wine_ready.h"

namespace morvane {
namespace {

using testing::RunOnTerminal;
using testing::TerminalOptions;
using testing::TerminalRun;

std::string WindowsTool() {
  return std::string(MORVANE_WINDOWS_BUILD_DIR) + "/tool/morvane.exe";
}

TEST(WineConsoleTest, UsageScreenCellsAndColours) {
  MORVANE_SKIP_UNLESS_WINE_RUNS(WindowsTool());
  TerminalOptions options;
  options.timeout_ms = 60000;  // Wine's first start in a fresh prefix is slow
  // scripts/wine-run: headless, in the project's own Wine prefix.
  const TerminalRun run =
      RunOnTerminal({MORVANE_SOURCE_DIR "/scripts/wine-run", WindowsTool()}, options);
  ASSERT_FALSE(run.timed_out) << testing::Printable(run.output);
  // The Linux status of the wine process keeps the low 8 bits; 2 fits.
  ASSERT_EQ(run.exit_code, 2) << run.Screen();
  EXPECT_EQ(run.ScreenText(1).substr(0, 20), "----=[ Morvane 1.07 ");
  EXPECT_EQ(run.Cell(21, 1).text, "\xE2\x96\xA0");  // CP437 0xFE, the small square
  EXPECT_EQ(run.ScreenText(1).size(), std::size_t(78) + 2);
  EXPECT_EQ(run.ScreenText(3), "");
  EXPECT_EQ(run.ScreenText(4), "----=[ Verwendung/Usage ]=-" + std::string(51, '-'));
  EXPECT_EQ(run.ScreenText(5), "  morvane file crc32  ->  morvane c:\\command.com 9304e476");
  EXPECT_EQ(run.ScreenText(7), "----=[ Returncode/Errorlevel ]=-" + std::string(46, '-'));
  EXPECT_EQ(run.ScreenText(12),
            "  3 - Zu pr\xC3\xBC"
            "fende Datei existiert nicht   3 - File to check doesn't exist");
  EXPECT_EQ(run.Cell(43, 8).text, "0");
  EXPECT_EQ(run.Cell(47, 9).text, "M");
  EXPECT_EQ(run.ScreenText(13), "");
  // The console's start attribute, 7 on 0: light grey on black or the
  // terminal's own default colours, on every cell of the screen.
  for (int row = 1; row <= 12; ++row) {
    for (int column = 1; column <= 78; ++column) {
      const testing::TerminalCell& cell = run.Cell(column, row);
      EXPECT_TRUE(cell.foreground == -1 || cell.foreground == 7) << column << "," << row;
      EXPECT_TRUE(cell.background == -1 || cell.background == 0) << column << "," << row;
    }
  }
}

// Standard output redirected to a file: the console is CONOUT$, so the screen
// still reaches the console and the file stays empty.
TEST(WineConsoleTest, RedirectedOutputStillShowsTheScreen) {
  MORVANE_SKIP_UNLESS_WINE_RUNS(WindowsTool());
  char directory[] = "/tmp/morvane-wine-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string file = std::string(directory) + "/out.txt";
  TerminalOptions options;
  options.timeout_ms = 60000;
  const TerminalRun run =
      RunOnTerminal({"/bin/sh", "-c", "exec \"$0\" \"$1\" > \"$2\"",
                     MORVANE_SOURCE_DIR "/scripts/wine-run", WindowsTool(), file},
                    options);
  ASSERT_FALSE(run.timed_out) << testing::Printable(run.output);
  EXPECT_EQ(run.exit_code, 2) << run.Screen();
  EXPECT_EQ(run.ScreenText(4), "----=[ Verwendung/Usage ]=-" + std::string(51, '-'))
      << run.Screen();
  struct stat status {};
  ASSERT_EQ(stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_size, 0);
  unlink(file.c_str());
  rmdir(directory);
}

}  // namespace
}  // namespace morvane

// The tool on a real pseudo-terminal: the usage screen as a terminal shows it,
// and silence on a check.
#include "common/terminal.h"

#include <string>

#include "common/temp_dir.h"
#include "gtest/gtest.h"

namespace morvane {
namespace {

using testing::RunOnTerminal;
using testing::TerminalOptions;
using testing::TerminalRun;
using testing::ToolPath;

// What the program wrote besides the cursor-position and device-attributes requests.
std::string OutputBesidesQuery(const TerminalRun& run) {
  std::string out = run.output;
  for (const char* request : {"\x1b[6n", "\x1b[c"}) {
    for (std::size_t at; (at = out.find(request)) != std::string::npos;)
      out.erase(at, std::string(request).size());
  }
  return out;
}

TEST(ToolOnTerminalTest, UsageScreenCells) {
  for (int columns : {80, 60}) {
    TerminalOptions options;
    options.columns = columns;
    TerminalRun run = RunOnTerminal({ToolPath()}, options);
    ASSERT_EQ(run.exit_code, 2) << columns;
    const int width = columns >= 80 ? 78 : columns - 2;
    EXPECT_EQ(run.ScreenText(1).substr(0, 20), "----=[ Morvane 1.07 ");
    EXPECT_EQ(run.Cell(21, 1).text, "\xE2\x96\xA0");              // the small square
    EXPECT_EQ(run.ScreenText(1).size(), std::size_t(width) + 2);  // UTF-8 square: 3 bytes
    // Lines longer than a narrow window wrap, so find the title lines by content.
    auto row_of = [&](const std::string& text) {
      for (int row = 1; row <= run.rows; ++row)
        if (run.ScreenText(row) == text) return row;
      return 0;
    };
    const int usage = row_of("----=[ Verwendung/Usage ]=-" + std::string(width - 27, '-'));
    const int codes = row_of("----=[ Returncode/Errorlevel ]=-" + std::string(width - 32, '-'));
    ASSERT_GT(usage, 0) << run.Screen();
    ASSERT_GT(codes, 0) << run.Screen();
    EXPECT_EQ(run.ScreenText(usage - 1), "");
    EXPECT_EQ(run.ScreenText(usage + 1).substr(0, 20), "  morvane file crc32");
    EXPECT_EQ(run.cursor_column, 1);
    if (columns == 80) {
      EXPECT_EQ(usage, 4);
      EXPECT_EQ(codes, 7);
      EXPECT_EQ(run.ScreenText(5), "  morvane file crc32  ->  morvane c:\\command.com 9304e476");
      EXPECT_EQ(run.ScreenText(12),
                "  3 - Zu pr\xC3\xBC"
                "fende Datei existiert nicht   3 - File to check doesn't exist");
      EXPECT_EQ(run.Cell(43, 8).text, "0");
      EXPECT_EQ(run.Cell(47, 9).text, "M");
      EXPECT_EQ(run.ScreenText(13), "");
      EXPECT_EQ(run.cursor_row, 14);
    }
  }
}

TEST(ToolOnTerminalTest, ChecksWriteNothingButTheQuery) {
  testing::TempDir dir;
  const std::string digits = dir.Write("digits.txt", "123456789");
  struct Case {
    std::string file, value;
    int exit_code;
  };
  for (const Case& c :
       {Case{digits, "cbf43926", 1}, Case{digits, "0", 0}, Case{dir.File("missing"), "0", 3}}) {
    TerminalRun run = RunOnTerminal({ToolPath(), c.file, c.value});
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(testing::Printable(OutputBesidesQuery(run)), "") << c.value;
  }
  // After a prompt that left the cursor in column 5 the one line end comes first.
  TerminalOptions options;
  options.start_column = 5;
  TerminalRun run = RunOnTerminal({ToolPath(), digits, "cbf43926"}, options);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.cursor_column, 1);
  EXPECT_EQ(run.cursor_row, 2);
}

}  // namespace
}  // namespace morvane

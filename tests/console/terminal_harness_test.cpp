// The pseudo-terminal harness itself, driven by the shell's printf: if these
// fail, the console tests cannot be trusted.
#include <gtest/gtest.h>

#include "common/terminal.h"

namespace morvane::testing {
namespace {

TEST(TerminalHarness, ShowsTextColoursAndCursor) {
  TerminalRun run = RunOnTerminal(
      {"/bin/sh", "-c", "printf 'ab\\033[31;44mc\\033[0m\\033[3;5Hd\\342\\230\\272'; exit 7"},
      {.columns = 20, .rows = 5});
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 7);
  EXPECT_EQ(run.ScreenText(1), "abc");
  EXPECT_EQ(run.ScreenText(3), "    d☺");
  EXPECT_EQ(run.Cell(1, 1).foreground, -1);
  EXPECT_EQ(run.Cell(3, 1).foreground, 1);
  EXPECT_EQ(run.Cell(3, 1).background, 4);
  EXPECT_EQ(run.cursor_column, 7);
  EXPECT_EQ(run.cursor_row, 3);
}

// The output ends where the last program ended, without the launcher's end
// mark, also when the program's last bytes look like the mark's beginning.
TEST(TerminalHarness, OutputIsExactlyWhatTheProgramWrote) {
  for (const std::string& bytes : {std::string("ab"), std::string("\x1b_MORV"),
                                   std::string("x\x1b"), std::string(100000, 'z')}) {
    TerminalRun run = RunOnTerminal({"/bin/sh", "-c", "printf '%s' \"$0\"", bytes});
    ASSERT_FALSE(run.timed_out) << Printable(bytes);
    EXPECT_EQ(run.output, bytes) << Printable(bytes);
  }
}

TEST(TerminalHarness, AnswersTheCursorRequestAndStartsAtTheGivenPosition) {
  // The shell reads the answer with the terminal in non-canonical mode.
  const char* script =
      "old=$(stty -g); stty -icanon -echo min 0 time 10; printf '\\033[6n'; "
      "answer=$(dd bs=1 count=7 2>/dev/null); stty \"$old\"; "
      "printf '%s' \"$answer\" | od -An -c | tr -d ' \\n'; printf '|'";
  TerminalRun run = RunOnTerminal({"/bin/sh", "-c", script}, {.start_column = 5, .start_row = 12});
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.cursor_requests, 1);
  EXPECT_NE(run.output.find("033[12;5R|"), std::string::npos) << Printable(run.output);
  EXPECT_TRUE(SameTerminalSettings(run.settings_before, run.settings_after));
}

TEST(TerminalHarness, ReportsAProgramStoppedInTheBackground) {
  TerminalRun run = RunOnTerminal({"/bin/sh", "-c", "stty -echo; stty echo"}, {.background = true});
  ASSERT_FALSE(run.timed_out);
  ASSERT_EQ(run.exits.size(), 1u);
  EXPECT_TRUE(run.exits[0].stopped);
}

TEST(TerminalHarness, TypesInputAfterAPrompt) {
  TerminalRun run = RunOnTerminal({"/bin/sh", "-c", "printf 'Name? '; read x; echo \"got $x\""},
                                  {.input = {{"Name? ", "abc\r"}}});
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.ScreenText(1), "Name? abc");
  EXPECT_EQ(run.ScreenText(2), "got abc");
  EXPECT_EQ(run.unread_input, "");
}

}  // namespace
}  // namespace morvane::testing

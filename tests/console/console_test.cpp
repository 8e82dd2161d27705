// The console on a real pseudo-terminal with a terminal emulator behind it: the
// cursor query, output, tracking, attributes and the bindings without a terminal.
#include <gtest/gtest.h>
#include <morvane/support/platform/cp437.h>

#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "common/terminal.h"
#include "console/console_probe.h"

namespace morvane::testing {
namespace {

// --- The cursor query

TEST(CursorQuery, AsksOnceAndTakesTheTerminalsAnswer) {
  // The cursor starts at column 5, row 3, so a report of "5 3" can only come from the terminal's
  // answer. The second step has to be served from the position kept since the first, which is why
  // two steps still make one request.
  ProbeRun run = RunProbe({"cursor", "cursor"}, {.start_column = 5, .start_row = 3});
  EXPECT_EQ(run.report, (std::vector<std::string>{"cursor 5 3", "cursor 5 3"}));
  EXPECT_EQ(run.terminal.cursor_requests, 1);
  // The request and the device-attributes request are all it sends.
  EXPECT_EQ(run.terminal.output, "\x1b[6n\x1b[c") << Printable(run.terminal.output);
  EXPECT_TRUE(SameTerminalSettings(run.terminal.settings_before, run.terminal.settings_after));
  // An answer left behind here would reach the next reader as if someone had typed it.
  EXPECT_EQ(run.terminal.unread_input, "");
}

TEST(CursorQuery, IsNotAskedBeforeItIsNeeded) {
  // The move sets the position outright, so the later cursor step has a known place to report and
  // nothing to ask for.
  ProbeRun run = RunProbe({"window", "move:3,4", "cursor"});
  EXPECT_EQ(run.terminal.cursor_requests, 0);
  EXPECT_TRUE(run.Reported("cursor 3 4")) << run.Report();
}

TEST(CursorQuery, ATerminalThatNeverAnswersGivesColumnOne) {
  // Starting at column 7 keeps the fallback "1 1" distinct from the real position.
  ProbeRun run = RunProbe({"cursor"}, {.start_column = 7, .answer = QueryAnswer::kNever});
  EXPECT_TRUE(run.Reported("cursor 1 1")) << run.Report();
  EXPECT_TRUE(SameTerminalSettings(run.terminal.settings_before, run.terminal.settings_after));
}

TEST(CursorQuery, ALateAnswerIsAwaitedAndLeaksNothing) {
  // The answer takes 400 ms. Column 12 in the report shows that it was waited for, since giving up
  // would yield "1 1" as in the test above.
  ProbeRun run = RunProbe(
      {"cursor"}, {.start_column = 12, .answer = QueryAnswer::kDelayed, .answer_delay_ms = 400});
  EXPECT_TRUE(run.Reported("cursor 12 1")) << run.Report();
  EXPECT_EQ(run.terminal.unread_input, "");
  EXPECT_EQ(run.terminal.ScreenText(1), "");  // no echoed "^[[1;12R"
  EXPECT_TRUE(SameTerminalSettings(run.terminal.settings_before, run.terminal.settings_after));
}

TEST(CursorQuery, InstancesStartedTogetherLeaveTheSettingsAsTheyWere) {
  // How the four processes overlap depends on scheduling, so a single pass could miss a bad
  // interleaving, such as one instance saving settings that another has already changed.
  for (int attempt = 0; attempt < 3; ++attempt) {
    ProbeRun run = RunProbe(
        {"cursor"}, {.answer = QueryAnswer::kDelayed, .answer_delay_ms = 30, .instances = 4});
    ASSERT_EQ(run.terminal.exits.size(), 4u);
    EXPECT_EQ(run.terminal.cursor_requests, 4);
    // All instances are given the same report path, so four lines mean that none overwrote
    // another's.
    EXPECT_EQ(run.report.size(), 4u) << run.Report();
    EXPECT_TRUE(SameTerminalSettings(run.terminal.settings_before, run.terminal.settings_after));
    EXPECT_EQ(run.terminal.unread_input, "");
    EXPECT_EQ(run.terminal.Screen(), "");
  }
}

TEST(CursorQuery, TypedAheadInputIsNotEaten) {
  // Input already waiting: the terminal is not asked, the line stays for the reader.
  ProbeRun run =
      RunProbe({"cursor", "readline"}, {.start_column = 9, .typed_ahead = "dir *.txt\r"});
  EXPECT_EQ(run.terminal.cursor_requests, 0);
  // The line was typed in the terminal's usual mode, where ENTER's CR becomes LF, hence "\n" for
  // the "\r" sent. The cursor falls back to "1 1" although it stands in column 9.
  EXPECT_EQ(run.report, (std::vector<std::string>{"cursor 1 1", "line " + Hex("dir *.txt\n")}));
}

TEST(CursorQuery, KeysTypedWhileWaitingAreKeptForKeyboardInput) {
  ProbeRun run =
      RunProbe({"cursor", "kept"}, {.start_column = 4, .typed_before_answer = "ab\x1b[Az\r"});
  // Only the terminal's answer may be taken out of the input. The arrow key's ESC [ A resembles
  // the start of an answer and must survive whole, along with the z after it.
  EXPECT_EQ(run.report, (std::vector<std::string>{"cursor 4 1", "kept " + Hex("ab\x1b[Az\n")}));
  EXPECT_EQ(run.terminal.unread_input, "");
  EXPECT_TRUE(SameTerminalSettings(run.terminal.settings_before, run.terminal.settings_after));
}

TEST(CursorQuery, InTheBackgroundItNeitherAsksNorStops) {
  ProbeRun run = RunProbe({"cursor", Write("ok")}, {.start_column = 5, .background = true});
  ASSERT_EQ(run.terminal.exits.size(), 1u);
  // The system normally stops a background process that reads the terminal or changes its
  // settings, so even one attempt at the query could leave the program hanging.
  EXPECT_FALSE(run.terminal.exits[0].stopped);
  EXPECT_EQ(run.terminal.exit_code, 0);
  EXPECT_EQ(run.terminal.cursor_requests, 0);
  EXPECT_TRUE(run.Reported("cursor 1 1")) << run.Report();
}

// --- Window

TEST(ConsoleWindow, ComesFromTheTerminalsSize) {
  struct Case {
    int columns, rows;
    std::string expected;
  };
  // Rows are capped at 256, so 300 becomes 256 while the 40 columns stay. A size of 0 by 0 falls
  // back to 80 by 25.
  const Case cases[] = {{80, 25, "window 80 25"},
                        {132, 50, "window 132 50"},
                        {40, 300, "window 40 256"},
                        {0, 0, "window 80 25"}};  // a fresh pseudo-terminal tells nothing
  for (const Case& c : cases) {
    ProbeRun run = RunProbe({"window"}, {.columns = c.columns, .rows = c.rows});
    EXPECT_TRUE(run.Reported(c.expected)) << c.columns << "x" << c.rows << ": " << run.Report();
  }
}

// --- Output

TEST(ConsoleOutput, ControlBytesAndEscapeShowAsGlyphs) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL inside the string; as a plain literal the text would end there. On
  // the screen the NUL is the blank between ⌂ and ¢, and \a leaves no cell.
  const std::string text = "A\x1b[31mB\x01\x7f\0\x9b\x1b]0;title\aC"s;
  ProbeRun run = RunProbe({Write(text)});
  EXPECT_EQ(run.terminal.ScreenText(1), "A←[31mB☺⌂ ¢←]0;titleC");
  // Column 3 holds the "[" of the sequence shown as text, and -1 stands for the terminal's own
  // colour. Had the sequence worked, red would have applied from there on.
  EXPECT_EQ(run.terminal.Cell(3, 1).foreground, -1);  // nothing took effect
  for (const std::string& sequence : EscapeSequences(run.terminal.output))
    EXPECT_TRUE(sequence == "\x1b[6n" || sequence == "\x1b[c") << Printable(sequence);
  EXPECT_EQ(run.terminal.output.find('\a'), std::string::npos);  // the bell is not sent
}

TEST(ConsoleOutput, EveryByteShowsItsGlyph) {
  std::string all;
  // The four bytes left out act on the cursor or the bell instead of showing a glyph. The other
  // 252 fill exactly three rows of 84, so five rows suffice without scrolling and index 84 is
  // column 1 of row 2.
  for (int b = 0; b < 256; ++b)
    if (b != '\r' && b != '\n' && b != '\b' && b != '\a') all += static_cast<char>(b);
  ProbeRun run = RunProbe({Write(all)}, {.columns = 84, .rows = 5});
  for (std::size_t i = 0; i < all.size(); ++i) {
    const int column = static_cast<int>(i % 84) + 1, row = static_cast<int>(i / 84) + 1;
    EXPECT_EQ(run.terminal.Cell(column, row).text, Cp437ToDisplayUtf8(all.substr(i, 1)))
        << "byte " << i;
  }
}

TEST(ConsoleOutput, LineFeedKeepsTheColumnAndBackspaceStopsAtTheEdge) {
  // After "abc" the line feed goes to row 2, column 4, where "def" starts. In row 3 both
  // backspaces stay at column 1, X is overwritten by y, and "!" leaves the cursor in column 3.
  ProbeRun run = RunProbe({Write("abc\ndef\r\n\b\bX\by\a!"), "cursor"});
  EXPECT_EQ(run.terminal.ScreenText(1), "abc");
  EXPECT_EQ(run.terminal.ScreenText(2), "   def");
  EXPECT_EQ(run.terminal.ScreenText(3), "y!");
  EXPECT_TRUE(run.Reported("cursor 3 3")) << run.Report();
  EXPECT_EQ(run.terminal.cursor_column, 3);
  EXPECT_EQ(run.terminal.cursor_row, 3);
}

TEST(ConsoleOutput, TrackedCursorFollowsTheTerminalAtTheRightEdgeAndTheBottom) {
  struct Case {
    int columns, start_row;
    std::string text;
  };
  const std::string full40(40, 'x'), full80(80, 'x');
  // In the last case 40 characters fill row 24 and move on to row 25, column 1. The backspaces do
  // not climb back, so q leaves the cursor at column 2, row 25.
  const Case cases[] = {
      {80, 1, full80 + "\r\n"},         // a full line, then a line end
      {80, 1, full80},                  // a full line: the next row's start
      {40, 2, full40 + full40 + "yz"},  // two rows and more
      {80, 25, full80 + "\r\n"},        // at the bottom: scrolls
      {80, 25, "ab\n\ncd"},             // line feeds at the bottom keep the column
      {40, 24, full40 + "\b\b\rq"},
  };
  for (const Case& c : cases) {
    ProbeRun run = RunProbe({Write(c.text), "cursor"},
                            {.columns = c.columns, .rows = 25, .start_row = c.start_row});
    // The expected position is the emulator's own cursor, so the test holds the tracking to what
    // the terminal really did, not to a figure worked out by hand.
    EXPECT_TRUE(run.Reported("cursor " + std::to_string(run.terminal.cursor_column) + " " +
                             std::to_string(run.terminal.cursor_row)))
        << Printable(c.text) << ": tracked " << run.Report() << " terminal "
        << run.terminal.cursor_column << "," << run.terminal.cursor_row;
  }
}

TEST(ConsoleOutput, AFullLineAndALineEndLeaveAnEmptyRow) {
  // The 80th character already moves on to row 2, and the CR LF then ends that empty row, which
  // puts "next" in row 3.
  ProbeRun run = RunProbe({Write(std::string(80, '=') + "\r\nnext")});
  EXPECT_EQ(run.terminal.ScreenText(1), std::string(80, '='));
  EXPECT_EQ(run.terminal.ScreenText(2), "");
  EXPECT_EQ(run.terminal.ScreenText(3), "next");
}

TEST(ConsoleOutput, MoveCursorIgnoresPositionsOutsideTheWindow) {
  // X leaves the cursor at 6,3. The next three moves each break one bound (column 0, column 81,
  // row 26), so Y lands right after X. The scroll caused by Z then lifts everything one row, hence
  // rows 2 and 24 below.
  ProbeRun run = RunProbe({"move:5,3", Write("X"), "move:0,4", "move:81,1", "move:2,26", Write("Y"),
                           "move:80,25", Write("Z"), "cursor"});
  // Z in the last cell moves on to the next row, which scrolls the screen.
  EXPECT_EQ(run.terminal.Cell(5, 2).text, "X");
  EXPECT_EQ(run.terminal.Cell(6, 2).text, "Y");
  EXPECT_EQ(run.terminal.Cell(80, 24).text, "Z");
  EXPECT_TRUE(run.Reported("cursor 1 25")) << run.Report();
}

TEST(ConsoleOutput, UTF8ForTheTerminalPlainBytesAfterUsePlainStandardOutput) {
  ProbeRun run = RunProbe({Write("\x81\xe1"), "plain", Write("\x81\r\n")});
  EXPECT_EQ(run.terminal.ScreenText(1).substr(0, 4), "üß");
  // ü and ß go out as two UTF-8 bytes each, followed directly by the raw 0x81: the switch affects
  // later writes only and puts nothing of its own in between.
  EXPECT_NE(run.terminal.output.find("\xc3\xbc\xc3\x9f\x81"), std::string::npos)
      << Printable(run.terminal.output);
}

TEST(ConsoleOutput, UsePlainStandardOutputEndsTheProgramWhenTheStreamCannotBeWritten) {
  ProbeRun run = RunProbe({"redirect:-", "plain", Write("not reached")}, {.columns = 250});
  // The program ends inside the "plain" step, so the write after it must not run.
  EXPECT_EQ(run.terminal.exit_code, 1);
  std::string screen = run.terminal.Screen();
  EXPECT_NE(screen.find("probe_console - ERROR: Unsupported video mode!"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("\nCan not get console handle for output, aborting!\n"), std::string::npos)
      << screen;
  EXPECT_EQ(run.terminal.Screen().find("not reached"), std::string::npos);
}

// --- Attributes

TEST(ConsoleAttributes, ShownInDosColoursWithSgrOnlyOnChange) {
  // The low four bits are the foreground, the next three the background and the top bit blinks: 30
  // is 0x1E, foreground 14 on background 1. DOS and ANSI swap the red and blue bits, so the cells
  // show 11 and 4.
  ProbeRun run = RunProbe({"attr:30", Write("A"), Write("a"), "attr:7", Write("B"), "attr:140",
                           Write("C"), "attr:112", Write("D"), "attr:7", Write("E")});
  const TerminalRun& t = run.terminal;
  EXPECT_EQ(t.ScreenText(1), "AaBCDE");
  // 0x1E: yellow (bright brown) on blue.
  EXPECT_EQ(t.Cell(1, 1).foreground, 11);
  EXPECT_EQ(t.Cell(1, 1).background, 4);
  EXPECT_EQ(t.Cell(2, 1).foreground, 11);
  // 7: the terminal's own colours.
  EXPECT_EQ(t.Cell(3, 1).foreground, -1);
  EXPECT_EQ(t.Cell(3, 1).background, -1);
  // 0x8C: blinking light red on black.
  EXPECT_EQ(t.Cell(4, 1).foreground, 9);
  EXPECT_EQ(t.Cell(4, 1).background, 0);
  EXPECT_TRUE(t.Cell(4, 1).blink);
  // 0x70: black on grey.
  EXPECT_EQ(t.Cell(5, 1).foreground, 0);
  EXPECT_EQ(t.Cell(5, 1).background, 7);
  EXPECT_EQ(t.Cell(6, 1).foreground, -1);
  const std::vector<std::string> sent = EscapeSequences(t.output);
  // "A" and "a" share one sequence because the attribute did not change between them. Each
  // sequence starts with 0, which clears what the last one set, such as the blink before 0x70.
  EXPECT_EQ(sent, (std::vector<std::string>{"\x1b[6n", "\x1b[c", "\x1b[0;93;44m", "\x1b[0m",
                                            "\x1b[0;91;40;5m", "\x1b[0;30;47m", "\x1b[0m"}));
}

TEST(ConsoleAttributes, TheTerminalsColoursAreResetAtTheEnd) {
  // The reset has to come on both ways out, through an exit with a code and through a return from
  // main.
  ProbeRun left = RunProbe({"attr:31", Write("x"), "exit:4"});
  EXPECT_EQ(left.terminal.exit_code, 4);
  EXPECT_TRUE(left.terminal.output.ends_with("x\x1b[0m")) << Printable(left.terminal.output);
  ProbeRun returned = RunProbe({"attr:31", Write("x")});  // main returns
  EXPECT_TRUE(returned.terminal.output.ends_with("x\x1b[0m"))
      << Printable(returned.terminal.output);
  // Attribute 7 is back in force before the text, so nothing is left to reset and x stays the last
  // byte.
  ProbeRun normal = RunProbe({"attr:31", "attr:7", Write("x"), "exit:0"});
  EXPECT_TRUE(normal.terminal.output.ends_with("x")) << Printable(normal.terminal.output);
}

// --- Without escape sequences, and without a terminal

TEST(DumbTerminal, GetsNoEscapeSequenceAtAll) {
  ProbeRun run =
      RunProbe({"cursor", "attr:30", Write("ab\ncd\x1b"), "move:5,5", Write("e"), "cursor"},
               {.start_column = 3, .environment_overrides = {"TERM=dumb"}});
  EXPECT_EQ(run.terminal.output.find('\x1b'), std::string::npos) << Printable(run.terminal.output);
  EXPECT_EQ(run.terminal.cursor_requests, 0);
  // ONLCR made the line feed a line end; the terminal cannot follow MoveCursor.
  EXPECT_EQ(run.terminal.ScreenText(2), "cd←e");
  // The tracked position and the screen part ways here: the move counts as 5,5 and e makes it 6,5,
  // while on the terminal e simply follows "cd←".
  EXPECT_EQ(run.report, (std::vector<std::string>{"cursor 1 1", "cursor 6 5"}));
}

TEST(NoTerminal, WritesPlainBytesToStandardOutput) {
  TempDir dir;
  ProcessResult result =
      RunProcess({ProbePath("console"), dir.File("report"), "binding", "window", "cursor",
                  "attr:30", Write("A\x81\a\x1b\r\n"), "move:3,3", "exit:3"},
                 [] {
                   ProcessOptions o;
                   // A new session has no controlling terminal, so the console cannot turn to one
                   // as it does in the next test.
                   o.new_session = true;
                   return o;
                 }());
  EXPECT_EQ(result.exit_code, 3);
  // The bytes pass unconverted, 0x81 and ESC included, and neither the attribute nor the move adds
  // anything.
  EXPECT_EQ(result.out, "A\x81\a\x1b\r\n");
  EXPECT_EQ(ReadFile(dir.File("report")), "binding 2\nwindow 80 25\ncursor 1 1\n");
}

TEST(ControllingTerminal, TakesTheOutputWhenStandardOutputIsRedirected) {
  TempDir dir;
  ProbeRun run = RunProbe({"redirect:" + dir.File("out"), "binding", "cursor", Write("seen")},
                          {.start_column = 6});
  // With a controlling terminal at hand the redirected file gets nothing, and the text starts at
  // the queried column 6, after five blanks.
  EXPECT_EQ(ReadFile(dir.File("out")), "");
  EXPECT_TRUE(run.Reported("binding 1")) << run.Report();
  EXPECT_TRUE(run.Reported("cursor 6 1")) << run.Report();
  EXPECT_EQ(run.terminal.ScreenText(1), "     seen");
}

}  // namespace
}  // namespace morvane::testing

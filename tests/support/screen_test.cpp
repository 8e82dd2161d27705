// The console screen helpers as a real program on a pseudo-terminal with a
// terminal emulator behind it: what the screen cells show afterwards.
#include <gtest/gtest.h>
#include <morvane/support/screen.h>

#include <string>
#include <vector>

#include "common/probe_io.h"
#include "common/temp_dir.h"
#include "common/terminal.h"

namespace morvane {
using testing::Hex;

namespace {

using testing::Printable;
using testing::ProbePath;
using testing::ReadFile;
using testing::RunOnTerminal;
using testing::TempDir;
using testing::TerminalOptions;
using testing::TerminalRun;
using testing::TypedInput;

// The emulator's palette entries (ANSI colour order) of the DOS colours used here.
constexpr int kDefaultColour = -1;
constexpr int kBlack = 0;
// The ANSI order swaps the red and blue bits against DOS: DOS blue 1 is 4 here, light blue 9 is 12
// and yellow 14 is 11.
constexpr int kBlue = 4;
constexpr int kLightBlue = 12;
constexpr int kYellow = 11;

struct ScreenRun {
  TerminalRun terminal;
  std::vector<std::string> report;
  std::string Row(int row) const { return terminal.ScreenText(row); }
};

// Runs the probe with the steps as its arguments. What the steps report travels through a file, so
// that it does not disturb the cells under test.
ScreenRun RunScreen(const std::vector<std::string>& steps, TerminalOptions options = {}) {
  TempDir dir;
  std::vector<std::string> argv = {ProbePath("screen_steps")};
  argv.insert(argv.end(), steps.begin(), steps.end());
  options.environment_overrides.push_back("MORVANE_REPORT=" + dir.File("report"));
  ScreenRun run;
  run.terminal = RunOnTerminal(argv, options);
  const std::string text = ReadFile(dir.File("report"));
  // The split counts on a line feed at the end of each report line: "ask J\ncursor 16 5\n" gives
  // two entries and no empty third.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    run.report.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // These are EXPECTs because a fatal assertion cannot stand in a function that returns a value.
  // Through them each test that uses RunScreen also checks that the terminal's settings come back.
  EXPECT_FALSE(run.terminal.timed_out);
  EXPECT_EQ(run.terminal.exit_code, 0);
  EXPECT_TRUE(
      testing::SameTerminalSettings(run.terminal.settings_before, run.terminal.settings_after));
  return run;
}

// One key for each prompt, typed once the prompt is on the screen.
TerminalOptions KeysAtPrompts(const std::vector<std::string>& keys, int delay_ms = 0) {
  TerminalOptions options;
  for (const std::string& key : keys)
    options.input.push_back(
        TypedInput{.after_output = "J/N [ ]", .bytes = key, .delay_ms = delay_ms});
  return options;
}

TEST(AskYesNo, AtColumn10Row5) {
  // The prompt takes columns 10 to 16, with the blank between the brackets at 10 + 5 = 15. The
  // answer overwrites that blank, which leaves the cursor on the closing bracket in column 16.
  ScreenRun run = RunScreen({"move:10,5", "ask", "cursor"}, KeysAtPrompts({"y"}));
  EXPECT_EQ(run.Row(5), "         J/N [J]");
  EXPECT_EQ(run.Row(6), "");
  // The key was written where the cursor waited: column 15.
  EXPECT_EQ(run.terminal.Cell(15, 5).text, "J");
  EXPECT_EQ(run.report, (std::vector<std::string>{"ask J", "cursor 16 5"}));
}

TEST(AskYesNo, AtColumn78TheCursorWaitsOnTheNextRow) {
  TerminalOptions options;  // the prompt is cut by the row's end
  options.input = {TypedInput{.after_output = " [ ]", .bytes = "n"}};
  ScreenRun run = RunScreen({"move:78,5", "ask"}, options);
  EXPECT_EQ(run.Row(5), std::string(77, ' ') + "J/N");
  EXPECT_EQ(run.Row(6), " [N]");
  EXPECT_EQ(run.terminal.Cell(3, 6).text, "N");  // (78 + 5) mod 80
  EXPECT_EQ(run.report, (std::vector<std::string>{"ask N"}));
}

TEST(AskYesNo, ARefusedKeyIsShownSoundsTheToneAndThePromptComesBack) {
  ScreenRun run = RunScreen({"move:10,5", "ask"}, KeysAtPrompts({"x", "\x1b"}, 100));
  EXPECT_EQ(run.Row(5), "         J/N [N]");
  EXPECT_EQ(run.report, (std::vector<std::string>{"ask N"}));
  // The final row does not show that a key was refused, so the order is read from the raw output.
  // Each search starts at the hit before it; a miss gives npos, and a search from npos misses too,
  // so one assertion on the last hit covers the chain.
  const std::string& out = run.terminal.output;
  const std::size_t prompt = out.find("J/N [ ]");
  const std::size_t refused = out.find('X', prompt);
  const std::size_t bell = out.find('\a', refused);
  const std::size_t again = out.find("J/N [ ]", bell);
  ASSERT_NE(again, std::string::npos) << Printable(out);
  EXPECT_NE(out.find('N', again), std::string::npos);
  EXPECT_EQ(out.find('\a', bell + 1), std::string::npos);  // one tone
}

// Eight keys answer seven questions, because the cursor key is refused and the seventh question
// waits on for the "n". ENTER and the space bar count as yes, ESC as no.
TEST(AskYesNo, KeyMapping) {
  // A cursor key gives two refused codes (0 and 72, "H") before the "n".
  ScreenRun run = RunScreen({"move:1,1", "ask", "move:1,2", "ask", "move:1,3", "ask", "move:1,4",
                             "ask", "move:1,5", "ask", "move:1,6", "ask", "move:1,7", "ask"},
                            KeysAtPrompts({"j", "\r", " ", "Y", "N", "\x1b", "\x1b[A", "n"}));
  EXPECT_EQ(run.report, (std::vector<std::string>{"ask J", "ask J", "ask J", "ask J", "ask N",
                                                  "ask N", "ask N"}));
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(run.Row(row), "J/N [J]");
  for (int row = 5; row <= 7; ++row) EXPECT_EQ(run.Row(row), "J/N [N]");
}

TEST(AskYesNo, WithoutAnyTerminalKeysComeFromStandardInputAndItsEndAnswersNo) {
  // The probe asks twice on one input, so the second answer shows what the first left over. With
  // "\r\nn" a line feed counted as a second ENTER would make it J instead of N.
  struct Case {
    std::string input;
    std::vector<std::string> report;
  } const cases[] = {
      {"", {"ask N", "ask N"}},       // nothing to read: no wait at all
      {"xy", {"ask J", "ask N"}},     // x refused, y; then the end of input
      {"\r\nn", {"ask J", "ask N"}},  // CR LF is one ENTER
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TempDir dir;
    testing::ProcessOptions options;
    options.input = c.input;
    // A new session has no controlling terminal, so the probe cannot fall back on the one the
    // tests were started from.
    options.new_session = true;
    options.environment_overrides = {"MORVANE_REPORT=" + dir.File("report")};
    const testing::ProcessResult run =
        testing::RunProcess({ProbePath("screen_steps"), "ask", "ask"}, options);
    EXPECT_EQ(run.exit_code, 0);
    std::vector<std::string> report;
    const std::string text = ReadFile(dir.File("report"));
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find('\n', start);
      report.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    EXPECT_EQ(report, c.report);
  }
}

TEST(Frames, EachStyle) {
  // The four numbers are left, top, right and bottom, all inclusive: 1,1,10,3 is ten columns by
  // three rows. Attribute 23 is 1 * 16 + 7, light grey on blue.
  ScreenRun run = RunScreen({"single:1,1,10,3", "doubletop:12,1,20,4", "doubleside:22,1,30,4",
                             "shaded:32,1,40,4", "textattr", "attr:23", "shaded:42,1,50,4",
                             "textattr", "attr:7", "move:1,8"});
  EXPECT_EQ(run.Row(1), "┌────────┐ ╒═══════╕ ╓───────╖ ┌───────┐ ┌───────┐");
  EXPECT_EQ(run.Row(2), "│        │ │       │ ║       ║ │       │ │       │");
  EXPECT_EQ(run.Row(3), "└────────┘ │       │ ║       ║ │       │ │       │");
  EXPECT_EQ(run.Row(4), "           ╘═══════╛ ╙───────╜ └───────┘ └───────┘");
  const TerminalRun& t = run.terminal;
  EXPECT_EQ(t.Cell(1, 1).foreground, kDefaultColour);
  // Shaded: top and left light blue, bottom and right black, on the background
  // that was in force (black, then blue).
  for (int base : {32, 42}) {
    const int background = base == 32 ? kBlack : kBlue;
    SCOPED_TRACE(base);
    for (int column = base; column < base + 8; ++column) {
      EXPECT_EQ(t.Cell(column, 1).foreground, kLightBlue) << column;
      EXPECT_EQ(t.Cell(column, 1).background, background) << column;
    }
    // The frames are nine columns wide. The top right corner, base + 8, already belongs to the
    // dark side, so the loop above stops one column short of it.
    EXPECT_EQ(t.Cell(base + 8, 1).foreground, kBlack);
    EXPECT_EQ(t.Cell(base, 4).foreground, kLightBlue);  // bottom-left corner
    for (int column = base + 1; column <= base + 8; ++column) {
      EXPECT_EQ(t.Cell(column, 4).foreground, kBlack) << column;
      EXPECT_EQ(t.Cell(column, 4).background, background) << column;
    }
    for (int row = 2; row <= 3; ++row) {
      EXPECT_EQ(t.Cell(base, row).foreground, kLightBlue);
      EXPECT_EQ(t.Cell(base + 8, row).foreground, kBlack);
      // A cell in default colours reads -1 and a black one 0, so a frame that filled its inside
      // with black blanks would fail here.
      EXPECT_EQ(t.Cell(base + 1, row).background, kDefaultColour);  // inside untouched
    }
  }
  // The attribute is as it was after each shaded frame.
  EXPECT_EQ(run.report, (std::vector<std::string>{"attr 7", "attr 23"}));
}

// A frame may be one column wide, but it is not drawn when top equals bottom or left lies beyond
// right. Otherwise 1,1,5,1 would show in columns 4 and 5 of row 1, and 5,3,1,5 in row 4.
TEST(Frames, DegenerateAndWideArguments) {
  ScreenRun run =
      RunScreen({"single:1,1,5,1", "doubletop:5,3,1,5", "doubleside:1,7,4,7", "shaded:1,9,1,9",
                 "single:3,1,3,3", "single:257,5,260,7", "doubletop:10,5,10,6", "move:1,10"});
  EXPECT_EQ(run.Row(1), "  ┐");  // one column: the right corner over the left one
  EXPECT_EQ(run.Row(2), "  │");
  EXPECT_EQ(run.Row(3), "  ┘");
  // 257 and 260 as 16-bit numbers, 1 and 4 for the cursor.
  EXPECT_EQ(run.Row(5), "┌──┐     ╕");
  EXPECT_EQ(run.Row(6), "│  │     ╛");
  EXPECT_EQ(run.Row(7), "└──┘");
  EXPECT_EQ(run.Row(4), "");
  EXPECT_EQ(run.Row(9), "");
}

// The left margin is (80 - length) / 2 rounded down: ten characters get 35 blanks, one gets 39 and
// 79 get none.
TEST(WriteCentred, CentresOn80ColumnsAndReturnsToColumn1) {
  const std::string hundred(100, 'x');
  ScreenRun run = RunScreen({"centred:3," + Hex("0123456789"), "cursor",
                             "centred:5," + Hex(std::string(79, 'a') + "b"),
                             "centred:7," + Hex(std::string(79, 'c')), "centred:9," + Hex("d"),
                             "centred:11," + Hex("ABCDEFGHIJ" + hundred), "cursor"});
  EXPECT_EQ(run.Row(3), std::string(35, ' ') + "0123456789");
  EXPECT_EQ(run.Row(5), std::string(79, 'a') + "b");
  EXPECT_EQ(run.Row(7), std::string(79, 'c'));
  EXPECT_EQ(run.Row(9), std::string(39, ' ') + "d");
  EXPECT_EQ(run.Row(11), "ABCDEFGHIJ" + std::string(70, 'x'));  // the first 80
  // Neither the 30 characters cut off nor a line break after column 80 may reach the next row.
  EXPECT_EQ(run.Row(12), "");
  EXPECT_EQ(run.report, (std::vector<std::string>{"cursor 1 3", "cursor 1 11"}));
}

// "abc" ends in column 7, so the text meant for column 90 follows in column 8. Attribute 30 is 1 *
// 16 + 14, yellow on blue, and stays in force after the coloured text, unlike after a shaded
// frame. "here" goes on to the next row after its text, but in row 25 the cursor stays at 70 + 4 =
// 74 and nothing scrolls.
TEST(WriteAt, PlainInColourAndAtTheCursor) {
  ScreenRun run =
      RunScreen({"at:5,2," + Hex("abc"), "at:90,2," + Hex("d"), "colour:10,3,30," + Hex("blue"),
                 "textattr", "attr:7", "move:1,12", "here:" + Hex("line"), "cursor", "move:70,25",
                 "here:" + Hex("last"), "cursor", "move:1,14", "repeat:" + Hex("*") + ",0",
                 "repeat:" + Hex("-") + ",255", "cursor"});
  EXPECT_EQ(run.Row(2), "    abcd");  // outside the window: where the cursor was
  EXPECT_EQ(run.Row(3), "         blue");
  EXPECT_EQ(run.terminal.Cell(10, 3).foreground, kYellow);
  EXPECT_EQ(run.terminal.Cell(10, 3).background, kBlue);
  EXPECT_EQ(run.Row(12), "line");
  EXPECT_EQ(run.Row(25), std::string(69, ' ') + "last");
  // 255 characters are three rows of 80 and 15 more, so the cursor ends in column 16 of row 17.
  // The repeat count of 0 before it writes nothing.
  for (int row = 14; row <= 16; ++row) EXPECT_EQ(run.Row(row), std::string(80, '-'));
  EXPECT_EQ(run.Row(17), std::string(15, '-'));
  EXPECT_EQ(run.report,
            (std::vector<std::string>{"attr 30", "cursor 1 13", "cursor 74 25", "cursor 16 17"}));
}

TEST(MakerLogo, SixLinesOf22ColumnsWhereTheyFit) {
  ScreenRun run = RunScreen({"logo:3,2", "move:1,10"});
  EXPECT_EQ(run.Row(1), "");
  EXPECT_EQ(run.Row(2), "  ══════════════════════");
  EXPECT_EQ(run.Row(3), "  ┌┬┐┌─┐┬─┐┬  ┬┌─┐┌┐┌┌─┐");
  EXPECT_EQ(run.Row(4),
            "  │││"
            "│ │"
            "├┬┘"
            "└┐┌┘"
            "├─┤"
            "│││"
            "├┤");
  EXPECT_EQ(run.Row(5), "  ┴ ┴└─┘┴└─ └┘ ┴ ┴┘└┘└─┘");
  EXPECT_EQ(run.Row(6), "  ══════════════════════");
  EXPECT_EQ(run.Row(7), "    Morvane tools V1.07");
  EXPECT_EQ(run.Row(8), "");

  // At column 59 the lines end in column 80; beyond column 62 and row 19 the
  // logo is not drawn.
  ScreenRun edges = RunScreen({"logo:59,19", "logo:63,1", "logo:1,20"});
  // From row 19 the six lines end in row 24. The other two calls must leave nothing: the one at
  // 63,1 would show in rows 1 to 6, the one at 1,20 in row 25.
  EXPECT_EQ(edges.Row(19), std::string(58, ' ') + "══════════════════════");
  EXPECT_EQ(edges.Row(24), std::string(58, ' ') + "  Morvane tools V1.07");
  for (int row = 1; row <= 18; ++row) EXPECT_EQ(edges.Row(row), "") << row;
  EXPECT_EQ(edges.Row(25), "");
}

TEST(LibraryIdentText, NamesTheMakerVersionAndYears) {
  const ShortText ident = LibraryIdentText();
  EXPECT_NE(ident.view().find("Morvane"), std::string_view::npos);
  EXPECT_NE(ident.view().find("1.07"), std::string_view::npos);
  EXPECT_NE(ident.view().find("2026"), std::string_view::npos);
}

TEST(AskOutputFileName, AnExistingFirstParameterIsTakenWithoutAsking) {
  TempDir dir;
  const std::string file = dir.Write("out.txt", "x");
  // The empty screen checked below shows that no prompt was written.
  ScreenRun run = RunScreen({file, "askname"});
  EXPECT_EQ(run.report, (std::vector<std::string>{"name " + Hex(file)}));
  EXPECT_EQ(run.terminal.Screen(), "");
}

TEST(AskOutputFileName, AskedNames) {
  TempDir dir;
  const std::string file = dir.Write("there.txt", "x");
  struct Case {
    std::string typed, name, row2;
  } const cases[] = {
      {"\r", "", "   Fehler : nicht gefunden:"},
      {"nix.txt\r", "", "   Fehler : nicht gefunden: nix.txt"},
      {file + "\r", file, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TerminalOptions options;
    options.input = {TypedInput{.after_output = "Datei: ", .bytes = c.typed}};
    // A first parameter that names no file does not count.
    ScreenRun run = RunScreen({"/no/such/file", "askname", "cursor"}, options);
    // The typed text ends in CR, which is not part of the name. ENTER alone gives an empty name,
    // which is refused as not found. After an error the cursor stands one row lower, below the
    // message.
    const std::string typed_name = c.typed.substr(0, c.typed.size() - 1);
    std::string row1 = "Name der auszugebenden Datei: " + typed_name;
    if (row1.back() == ' ') row1.pop_back();  // the screen's text ends at its last mark
    EXPECT_EQ(run.Row(1), row1);
    EXPECT_EQ(run.Row(2), c.row2);
    EXPECT_EQ(run.report, (std::vector<std::string>{"name " + Hex(c.name),
                                                    c.row2.empty() ? "cursor 1 2" : "cursor 1 3"}));
  }
}

TEST(AskOutputFileName, WithoutAnyTerminalTheNameComesFromStandardInput) {
  TempDir dir;
  testing::ProcessOptions options;
  options.input = "missing.txt\r\n";
  options.new_session = true;
  options.environment_overrides = {"MORVANE_REPORT=" + dir.File("report")};
  const testing::ProcessResult run =
      testing::RunProcess({ProbePath("screen_steps"), "askname", "askname"}, options);
  EXPECT_EQ(run.exit_code, 0);
  // Not echoed; the second question meets the end of input and gets no name.
  EXPECT_EQ(run.out,
            "Name der auszugebenden Datei: Fehler : nicht gefunden: missing.txt\r\n"
            "Name der auszugebenden Datei: Fehler : nicht gefunden: \r\n");
  // Nothing follows "name " because a name that is not found comes back empty, as it does on the
  // terminal.
  EXPECT_EQ(ReadFile(dir.File("report")), "name \nname \n");
}

}  // namespace
}  // namespace morvane

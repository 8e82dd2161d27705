// Keyboard input, line input and tones, on a real pseudo-terminal with a
// terminal emulator behind it, and with no terminal at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/probe_io.h"
#include "common/temp_dir.h"
#include "common/terminal.h"

namespace morvane::testing {
namespace {

struct KeyRun {
  TerminalRun terminal;
  std::vector<std::string> report;
};

KeyRun RunKeys(const std::vector<std::string>& steps, TerminalOptions options = {}) {
  TempDir dir;
  std::vector<std::string> argv = {ProbePath("keyboard"), dir.File("report")};
  argv.insert(argv.end(), steps.begin(), steps.end());
  KeyRun run;
  run.terminal = RunOnTerminal(argv, options);
  run.report = ReportLines(ReadFile(dir.File("report")));
  EXPECT_FALSE(run.terminal.timed_out);
  EXPECT_EQ(run.terminal.exit_code, 0);
  EXPECT_TRUE(SameTerminalSettings(run.terminal.settings_before, run.terminal.settings_after));
  return run;
}

// Keys typed once the probe is in raw mode and has written "ready".
TerminalOptions TypedWhenReady(const std::string& bytes) {
  TerminalOptions options;
  options.input = {TypedInput{.after_output = "ready", .bytes = bytes}};
  return options;
}

TEST(KeyboardOnTerminal, KeysTypedBeforeTheProgramStartedAreNotLost) {
  // Typed while the terminal was still in its usual mode: ENTER became LF there.
  TerminalOptions options;
  options.typed_ahead = "ab\r";
  KeyRun run = RunKeys({"keys:3", "waiting"}, options);
  EXPECT_EQ(run.report, (std::vector<std::string>{"keys 97 98 13", "waiting 0"}));
}

TEST(KeyboardOnTerminal, KeysTypedDuringTheCursorQueryComeFirst) {
  TerminalOptions options;
  options.typed_before_answer = "xy";
  options.input = {TypedInput{.after_output = "ready", .bytes = "z"}};
  KeyRun run = RunKeys({"cursor", "ready", "keys:3"}, options);
  EXPECT_EQ(run.terminal.cursor_requests, 1);
  EXPECT_EQ(run.report, (std::vector<std::string>{"keys 120 121 122"}));
  EXPECT_EQ(run.terminal.unread_input, "");
}

TEST(KeyboardOnTerminal, KeysWithoutACharacterGiveZeroAndTheirScanCode) {
  struct Key {
    const char* bytes;
    int scan_code;
  } const keys[] = {
      {"\x1b[A", 72},     {"\x1b[B", 80},     {"\x1b[C", 77},      {"\x1b[D", 75},
      {"\x1bOA", 72},     {"\x1b[H", 71},     {"\x1bOF", 79},      {"\x1b[1~", 71},
      {"\x1b[4~", 79},    {"\x1b[2~", 82},    {"\x1b[3~", 83},     {"\x1b[5~", 73},
      {"\x1b[6~", 81},    {"\x1bOP", 59},     {"\x1bOS", 62},      {"\x1b[[A", 59},
      {"\x1b[15~", 63},   {"\x1b[21~", 68},   {"\x1b[23~", 133},   {"\x1b[24~", 134},
      {"\x1b[1;2P", 84},  {"\x1b[15;5~", 98}, {"\x1b[21;3~", 113}, {"\x1b[24;2~", 136},
      {"\x1b[1;5C", 116}, {"\x1b[1;5D", 115}, {"\x1b[1;3A", 152},  {"\x1b[3;5~", 147},
      {"\x1b[Z", 15},
  };
  std::string typed;
  std::string expected = "keys";
  for (const Key& key : keys) {
    typed += key.bytes;
    expected += " 0 " + std::to_string(key.scan_code);
  }
  // A report the console does not ask for (focus) is no key and is dropped.
  typed +=
      "\x1b[I"
      "q";
  expected += " 113";
  const int count = 2 * static_cast<int>(std::size(keys)) + 1;
  KeyRun run =
      RunKeys({"ready", "keys:" + std::to_string(count), "waiting"}, TypedWhenReady(typed));
  ASSERT_EQ(run.report.size(), 2u);
  EXPECT_EQ(run.report[0], expected);
  EXPECT_EQ(run.report[1], "waiting 0");
}

TEST(KeyboardOnTerminal, Utf8BecomesCp437) {
  // ä ö ü Ä Ö Ü ß, then € and ☺, which CP437 lacks as keys, then ENTER and the
  // backspace key (DEL).
  KeyRun run = RunKeys({"ready", "keys:11"},
                       TypedWhenReady("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x84\xc3\x96\xc3\x9c\xc3\x9f"
                                      "\xe2\x82\xac"
                                      "A\r\x7f"));
  EXPECT_EQ(run.report, (std::vector<std::string>{"keys 132 148 129 142 153 154 225 63 65 13 8"}));
}

TEST(KeyboardOnTerminal, ALoneEscIsEscEvenWhenMoreKeysFollow) {
  // Each key is typed only once the probe has taken the one before (it writes
  // "ready" then), so the wait for the rest of a sequence always runs out,
  // whatever the machine's load.
  TerminalOptions options;
  options.input = {TypedInput{.after_output = "ready", .bytes = "\x1b"},
                   TypedInput{.after_output = "ready", .bytes = "[A"},
                   TypedInput{.after_output = "ready", .bytes = "\x1b"},
                   TypedInput{.after_output = "ready", .bytes = "q"}};
  KeyRun run = RunKeys({"ready", "keys:1", "ready", "keys:2", "ready", "keys:1", "ready", "keys:1"},
                       options);
  EXPECT_EQ(run.report, (std::vector<std::string>{"keys 27", "keys 91 65", "keys 27", "keys 113"}));
}

TEST(KeyboardOnTerminal, RawModeWhileReadingAndSettingsRestoredAfter) {
  KeyRun run = RunKeys({"ready", "lflags", "keys:1"}, TypedWhenReady("k"));
  EXPECT_EQ(run.report, (std::vector<std::string>{"lflags 0 0", "keys 107"}));
  // RunKeys compares the settings before and after.
}

TEST(LineInputOnTerminal, EchoesInTheAttributeWithBackspaceAndEsc) {
  TerminalOptions options;
  options.input = {TypedInput{.after_output = "ready",
                              .bytes = "ab\x7f"
                                       "c\r"},
                   TypedInput{.after_output = "\x1b"
                                              "D",
                              .bytes = "xyz"},
                   // ESC alone once xyz shows, the rest once ESC has cleared it.
                   TypedInput{.after_output = "xyz", .bytes = "\x1b"},
                   TypedInput{.after_output = "\b \b\b \b\b \b", .bytes = "q\xc3\xbc\x1b[A\r"}};
  KeyRun run = RunKeys({"ready", "attr:14", "line:255", "line:255"}, options);
  EXPECT_EQ(run.report, (std::vector<std::string>{"line " + Hex("ac"), "line " + Hex("q\x81")}));
  EXPECT_EQ(run.terminal.ScreenText(1), "readyac");
  EXPECT_EQ(run.terminal.ScreenText(2), "q\xc3\xbc");  // xyz cleared by ESC, the arrow ignored
  // Yellow (14) is the emulator's palette entry 11 (ANSI colour order).
  EXPECT_EQ(run.terminal.Cell(6, 1).foreground, 11);
  EXPECT_EQ(run.terminal.Cell(1, 2).foreground, 11);
  EXPECT_EQ(run.terminal.cursor_row, 3);  // ENTER ended the output line
}

TEST(LineInputOnTerminal, KeepsAtMostTheLengthAsked) {
  KeyRun run = RunKeys({"ready", "line:3"}, TypedWhenReady("abcdef\r"));
  EXPECT_EQ(run.report, (std::vector<std::string>{"line " + Hex("abc")}));
  EXPECT_EQ(run.terminal.ScreenText(1), "readyabc");
}

TEST(KeyboardOnTerminal, KeysComeFromTheTerminalWhenStandardInputIsAFile) {
  TempDir dir;
  const std::string input = dir.Write("input", "from the file\n");
  KeyRun run = RunKeys({"stdin:" + input, "ready", "keys:1", "line:255"}, TypedWhenReady("k"));
  EXPECT_EQ(run.report, (std::vector<std::string>{"keys 107", "line " + Hex("from the file")}));
  EXPECT_EQ(run.terminal.unread_input, "");
}

TEST(TonesOnTerminal, RingTheBellNoMoreThanOnceIn100Ms) {
  KeyRun run = RunKeys({"tone:440", "tone:880", "pause:150", "tone:440"});
  EXPECT_EQ(run.terminal.output, "\a\a") << Printable(run.terminal.output);
}

// --- No terminal at all: keys and lines from standard input, nothing hangs.

ProcessResult RunWithoutTerminal(const std::vector<std::string>& steps, const std::string& input,
                                 std::vector<std::string>& report) {
  TempDir dir;
  std::vector<std::string> argv = {ProbePath("keyboard"), dir.File("report")};
  argv.insert(argv.end(), steps.begin(), steps.end());
  ProcessOptions options;
  options.input = input;
  options.new_session = true;
  ProcessResult result = RunProcess(argv, options);
  report = ReportLines(ReadFile(dir.File("report")));
  return result;
}

TEST(KeyboardWithoutTerminal, KeysAndLinesFromStandardInput) {
  std::vector<std::string> report;
  const ProcessResult run =
      RunWithoutTerminal({"keys:3", "line:255", "line:255", "line:255", "line:255", "waiting",
                          "keys:2", "ended", "line:255", "tone:440"},
                         "y\r\n\x1b"
                         "first\n"
                         "s\xc3\xa4"
                         "cond\r\n"
                         "third\r"
                         "last",
                         report);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(report, (std::vector<std::string>{
                        "keys 121 13 27",  // CR LF is one ENTER; ESC is a byte like any other
                        "line " + Hex("first"),
                        "line " + Hex("s\x84"
                                      "cond"),
                        "line " + Hex("third"),
                        "line " + Hex("last"),  // the end of input ends the line
                        "waiting 0",
                        "keys 27 27",  // at the end of input: ESC at once
                        "ended 1",
                        "line ",
                    }));
  EXPECT_EQ(run.out, "");  // nothing echoed, no bell
}

TEST(KeyboardWithoutTerminal, FlushOfAFileStopsAtItsEnd) {
  std::vector<std::string> report;
  const ProcessResult run = RunWithoutTerminal({"flush", "keys:1"}, "abc", report);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(report, (std::vector<std::string>{"flush 97 98 99", "keys 27"}));
}

}  // namespace
}  // namespace morvane::testing

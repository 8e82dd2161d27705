// The runtime-error watchdog: its texts, and its report as a real program on a
// pseudo-terminal with a terminal emulator behind it, and with no terminal.
#include <gtest/gtest.h>
#include <morvane/support/watchdog.h>

#include <regex>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "common/terminal.h"

namespace morvane {
namespace {

using testing::ProbePath;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunOnTerminal;
using testing::RunProcess;
using testing::TerminalOptions;
using testing::TerminalRun;
using testing::TypedInput;

TEST(DosErrorText, EveryCode) {
  const std::string unknown = "Unknwon error! (DOS 5.0 or higher?)";
  // Filling the table with the fallback first means that codes without an entry below, such as 0,
  // 1, 14 and 19 to 99, are checked as well.
  std::vector<std::string> expected(256, unknown);
  expected[2] = "File not found.";
  expected[3] = "Path not found.";
  expected[4] = "Too many open files (no handles left).";
  expected[5] = "File Access denied.";
  expected[6] = "Invalid handle.";
  expected[7] = "Memory control blocks destroyed";
  expected[8] = "Insufficient memory";
  expected[9] = "Invalid memory block address.";
  expected[10] = "Invalid environment.";
  expected[11] = "Invalid format.";
  expected[12] = "Invalid access code mode.";
  expected[13] = "Invalid data.";
  expected[15] = "Invalid drive was specified.";
  expected[16] = "Attempt to remove current directory.";
  expected[17] = "Not same device, can not rename.";
  expected[18] = "No more files.";
  for (int code = 100; code <= 106; ++code) expected[code] = "File Access denied.";
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(DosErrorText(static_cast<std::uint16_t>(code)).view(), expected[code]) << code;
  // Only the low 8 bits count.
  EXPECT_EQ(DosErrorText(258), "File not found.");
  // 256 + 14 has the low byte 14, the gap in the table between 13 and 15, so the fallback must
  // come back here too; 0xFF64 has the low byte 0x64, which is 100.
  EXPECT_EQ(DosErrorText(256 + 14), unknown);
  EXPECT_EQ(DosErrorText(0xFF64), "File Access denied.");
}

// The table leaves out 0 to 3 and 255, the codes that the watchdog passes through without a report
// in the silent-code test below.
TEST(RuntimeErrorText, EveryRange) {
  struct Case {
    int first, last;
    const char* text;
  } const cases[] = {
      {19, 99, "Unknown DOS error!"},
      {100, 100, "Disk read error!"},
      {101, 101, "Disk write error!"},
      {102, 102, "File is not assigned!"},
      {103, 103, "File is not open!"},
      {104, 104, "File is not open for input!"},
      {105, 105, "File is not open for output!"},
      {106, 106, "Invalid numeric format!"},
      {107, 149, "Unknown File error!"},
      {150, 150, "Disk is write protected!"},
      {151, 151, "Unknown Unit!"},
      {152, 152, "Drive is not ready!"},
      {153, 153, "Unknown Dos-Command!"},
      {154, 154, "Crosscheck error in data!"},
      {155, 155, "Unknown Fatal error!"},
      {156, 156, "Disk seek error!"},
      {157, 157, "Unknown media type!"},
      {158, 158, "Can`t find sector"},
      {159, 159, "Printer is out of paper!"},
      {160, 160, "Disk write fault"},
      {161, 161, "Disk read fault!"},
      {162, 162, "Undefinded Hardware failure!"},
      {163, 199, "Unknown Critical Error!"},
      {200, 200, "Division by zero!"},
      {201, 201, "Range check error!"},
      {202, 202, "Stack overflow error!"},
      {203, 203, "Heap overflow error! Not enough memory!"},
      {204, 204, "Invalid pointer operation!"},
      {205, 207, "Floating point error!"},
      {208, 208, "Overlay manager is not installed!"},
      {209, 209, "Overlay file read error - File is damaged!"},
      {210, 214, "Object error!"},
      {215, 254, "Unknown Fatal error!"},
      {256, 65535, "Unknown Fatal error!"},
  };
  // The counter is an int because the last range runs to 65535: a 16-bit counter would wrap to 0
  // there and the loop would never end.
  for (const Case& c : cases)
    for (int code = c.first; code <= c.last; ++code)
      EXPECT_EQ(RuntimeErrorText(static_cast<std::uint16_t>(code)), c.text) << code;
  // 4 to 18: the DOS texts (14 has none of its own).
  for (int code = 4; code <= 18; ++code)
    EXPECT_EQ(RuntimeErrorText(static_cast<std::uint16_t>(code)),
              DosErrorText(static_cast<std::uint16_t>(code)))
        << code;
  // The loop above just compares the two functions with each other; this literal ties one of the
  // shared texts to its wording.
  EXPECT_EQ(RuntimeErrorText(4), "Too many open files (no handles left).");
}

// Runs the watchdog_end probe on a terminal, with the steps as its arguments in the order given.
// The order matters, since handlers and the watchdog are installed as the steps come and the last
// step ends the program.
TerminalRun RunWatchdog(const std::vector<std::string>& steps, const std::string& typed = "") {
  std::vector<std::string> argv = {ProbePath("watchdog_end")};
  argv.insert(argv.end(), steps.begin(), steps.end());
  TerminalOptions options;
  // The keys are held back until the prompt has appeared, so they answer the prompt and don't
  // arrive before it. With nothing typed there is no input entry at all, which suits runs that end
  // without a report.
  if (!typed.empty())
    options.input = {TypedInput{
        .after_output = "Hit the [ENTER] key to quit to system.", .bytes = typed, .delay_ms = 50}};
  TerminalRun run = RunOnTerminal(argv, options);
  // These checks don't return early, so the caller still gets the run and can compare the screen
  // after a failure here. The second one requires the terminal settings to be put back, whichever
  // way the program ended.
  EXPECT_FALSE(run.timed_out);
  EXPECT_TRUE(testing::SameTerminalSettings(run.settings_before, run.settings_after));
  return run;
}

// The cases cover both ways to end: an exit with a code has no error address and reports
// 0000:0000, while the runtime step carries 1234:ABCD. The code 300 also shows that the report
// keeps numbers above 255.
TEST(RuntimeWatchdog, ReportOnTheTerminal) {
  struct Case {
    std::string end;
    std::string first_line;
    std::string type;
  } const cases[] = {
      {"exit:4", "Runtime-Watchdog: Runtime Error 4 at 0000:0000",
       "Type of error: Too many open files (no handles left)."},
      {"exit:106", "Runtime-Watchdog: Runtime Error 106 at 0000:0000",
       "Type of error: Invalid numeric format!"},
      {"exit:155", "Runtime-Watchdog: Runtime Error 155 at 0000:0000",
       "Type of error: Unknown Fatal error!"},
      {"exit:162", "Runtime-Watchdog: Runtime Error 162 at 0000:0000",
       "Type of error: Undefinded Hardware failure!"},
      {"exit:215", "Runtime-Watchdog: Runtime Error 215 at 0000:0000",
       "Type of error: Unknown Fatal error!"},
      {"runtime:300", "Runtime-Watchdog: Runtime Error 300 at 1234:ABCD",
       "Type of error: Unknown Fatal error!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    // The "fixed" step goes with the constant heap figures expected below, which lets the whole
    // screen be compared as one text.
    const TerminalRun run = RunWatchdog({"handler", "install", "fixed", c.end}, "typed\r");
    EXPECT_EQ(run.Screen(), "\n" + c.first_line +
                                "\n"
                                "\n" +
                                c.type +
                                "\n"
                                "\n"
                                "Heap origin at      : $1234:5678\n"
                                "Heap pointer at     : $9ABC:DEF0\n"
                                "Max. free memory    : #654321 Bytes\n"
                                "\n"
                                "Hit the [ENTER] key to quit to system.typed\n");
    // Ends with 1, after nothing else: the handler installed before the watchdog
    // does not run, and a run-time error is not reported a second time.
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output.find("A;"), std::string::npos);
    EXPECT_EQ(run.output.find("Runtime error"), std::string::npos);
    // The report in white on the background that was in force; the typed text
    // echoed in light magenta; the terminal's own colours after the prompt.
    EXPECT_EQ(run.Cell(1, 2).foreground, 15);
    EXPECT_EQ(run.Cell(1, 2).background, 0);
    EXPECT_EQ(run.Cell(1, 10).foreground, 15);
    // The prompt is 38 characters long, so the first typed letter lands in column 39. Row 10
    // follows from the layout, where the report opens with an empty row 1.
    EXPECT_EQ(run.Cell(39, 10).text, "t");
    EXPECT_EQ(run.Cell(39, 10).foreground, 13);
    EXPECT_EQ(run.cursor_row, 12);  // ENTER ended the typed line, the report its own
    EXPECT_EQ(run.cursor_column, 1);
  }
}

// Nothing is typed in these runs, so a prompt would have no answer. The handler's text alone on
// the screen shows that no report was made, and the exit code must arrive unchanged instead of
// becoming 1.
TEST(RuntimeWatchdog, SilentCodesRunTheEarlierHandlersAndKeepTheCode) {
  for (int code : {0, 1, 2, 3, 255}) {
    SCOPED_TRACE(code);
    const TerminalRun run = RunWatchdog({"handler", "install", "exit:" + std::to_string(code)});
    EXPECT_EQ(run.Screen(), "A;\n");
    EXPECT_EQ(run.exit_code, code);
  }
}

TEST(RuntimeWatchdog, InstalledTwiceRunsOnce) {
  const TerminalRun silent = RunWatchdog({"handler", "install", "install", "exit:0"});
  EXPECT_EQ(silent.Screen(), "A;\n");
  EXPECT_EQ(silent.exit_code, 0);
  // Handlers run in the reverse order of installation. If the second install took a place of its
  // own, the watchdog would run before the handler and "A;" would not be on row 1.
  const TerminalRun report = RunWatchdog({"install", "handler", "install", "exit:7"}, "\r");
  // The handler installed after the watchdog runs first, then the one report.
  EXPECT_EQ(report.ScreenText(1), "A;");
  std::size_t reports = 0;
  // Counts in the raw output and not on the screen; starting again at at + 1 steps past the match
  // just found, so the loop moves on and ends at npos.
  for (std::size_t at = report.output.find("Runtime-Watchdog"); at != std::string::npos;
       at = report.output.find("Runtime-Watchdog", at + 1))
    ++reports;
  EXPECT_EQ(reports, 1u);
  EXPECT_EQ(report.exit_code, 1);
}

TEST(RuntimeWatchdog, LargestFreeBlockIsASigned32BitCount) {
  // The expected number is 2^31 - 1, the greatest signed 32-bit value, so neither a negative nor a
  // wider number may appear. Row 8 is the memory line of the report.
  const TerminalRun run = RunWatchdog({"install", "huge", "exit:4"}, "\r");
  EXPECT_EQ(run.ScreenText(8), "Max. free memory    : #2147483647 Bytes");
}

TEST(RuntimeWatchdog, WithoutAnyTerminalThePromptEndsAtTheEndOfInput) {
  ProcessOptions options;
  options.new_session = true;  // no controlling terminal
  const ProcessResult run = RunProcess({ProbePath("watchdog_end"), "install", "exit:5"}, options);
  // The status is 1, as after ENTER, although no input was supplied. The heap figures vary from
  // run to run without the "fixed" step, so a pattern is used; regex_match must cover the whole
  // output, which leaves no room for extra text before or after the report.
  EXPECT_EQ(run.exit_code, 1);
  // The host's own heap figures: a segment and an offset each.
  EXPECT_TRUE(
      std::regex_match(run.out, std::regex("\r\n"
                                           "Runtime-Watchdog: Runtime Error 5 at 0000:0000\r\n"
                                           "\r\n"
                                           "Type of error: File Access denied\\.\r\n"
                                           "\r\n"
                                           "Heap origin at      : \\$[0-9A-F]{4}:[0-9A-F]{4}\r\n"
                                           "Heap pointer at     : \\$[0-9A-F]{4}:[0-9A-F]{4}\r\n"
                                           "Max\\. free memory    : #[0-9]+ Bytes\r\n"
                                           "\r\n"
                                           "Hit the \\[ENTER\\] key to quit to system\\.\r\n")))
      << run.out;
}

TEST(RuntimeWatchdog, WithoutAnyTerminalTheTypedLineIsNotEchoed) {
  ProcessOptions options;
  options.new_session = true;
  // On a terminal the typed text appears after the prompt; here the input comes from a redirected
  // stream, and none of it may turn up in the output.
  options.input = "some words\nmore\n";
  const ProcessResult run =
      RunProcess({ProbePath("watchdog_end"), "install", "fixed", "runtime:203"}, options);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.out.find("Runtime Error 203 at 1234:ABCD\r\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Type of error: Heap overflow error! Not enough memory!\r\n"),
            std::string::npos);
  EXPECT_EQ(run.out.find("words"), std::string::npos);
  // The last 40 characters are the 38 of the prompt plus CR and LF, so the line end follows the
  // prompt directly, with nothing of the input between them.
  EXPECT_EQ(run.out.substr(run.out.size() - 40), "Hit the [ENTER] key to quit to system.\r\n");
}

}  // namespace
}  // namespace morvane

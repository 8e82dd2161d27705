// The memory shortage report as a real program: on a pseudo-terminal with a
// terminal emulator behind it, and with no terminal.
#include <gtest/gtest.h>
#include <morvane/support/memory_report.h>

#include <regex>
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
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunOnTerminal;
using testing::RunProcess;
using testing::TerminalRun;

// The German half of the report as the emulated screen shows it, with "ü" as a UTF-8 character and
// plain "\n" line ends. The run without a terminal can't use this text, since there the same
// letter is the single byte \x81 and lines end in "\r\n".
const std::string kGermanLines =
    "Laufzeitfehler: Nicht genügend Arbeitsspeicher vorhanden!\n"
    "Entfernen Sie bitte einige speicherresidente Programme!\n"
    "Tip: Notfalls MS-DOS/FreeDOS/Novell DOS mit [F5/F8] nackt booten!\n";

TEST(MemoryShortageHalt, ReportOnTheTerminal) {
  // The probe carries out its steps in this order. "fixed" has to precede the halt, because it
  // supplies the 123456 and 65536 expected below, and nothing after "halt:" would run, since the
  // halt ends the program. A halt that returned would show up as exit code 0 instead of 8.
  const TerminalRun run = RunOnTerminal(
      {ProbePath("memory_report_end"), "fixed", "handler", "halt:" + Hex("CRC-Modul")});
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 8);
  // The handler installed before runs after the report, as at any end.
  EXPECT_EQ(run.Screen(),
            "\n"
            "Runtime error found in modul: CRC-Modul\n"
            "Error: Not enough memory to start this program properly!\n"
            "I can only access 123456 bytes from total 65536 bytes.\n"
            "\n" +
                kGermanLines + "H;\n");
  // White on black from the first line on; the bell takes no column and is not
  // sent.
  for (int row = 2; row <= 8; ++row) {
    // Row 5 is the empty line between the English and the German part, so it has no text whose
    // colours could be checked.
    if (row == 5) continue;
    EXPECT_EQ(run.Cell(1, row).foreground, 15) << row;
    EXPECT_EQ(run.Cell(1, row).background, 0) << row;
  }
  // "Runtime error found in modul: CRC-Modul" is 30 + 9 = 39 characters long, so column 40 is the
  // first one after it, where a bell drawn as a character would appear.
  EXPECT_EQ(run.Cell(40, 2).text, " ");
  EXPECT_EQ(run.output.find('\a'), std::string::npos) << Printable(run.output);
  EXPECT_TRUE(testing::SameTerminalSettings(run.settings_before, run.settings_after));
}

TEST(MemoryShortageHalt, EmptyAndLongModuleNames) {
  // "halt:" with nothing behind it decodes to an empty module name.
  const TerminalRun empty = RunOnTerminal({ProbePath("memory_report_end"), "fixed", "halt:"});
  EXPECT_EQ(empty.ScreenText(2), "Runtime error found in modul:");
  EXPECT_EQ(empty.exit_code, 8);

  ProcessOptions options;
  options.new_session = true;
  // 300 characters exceed the limit of 255. The search below wants the bell directly after the
  // 255th "m", so a name cut even one character later would not match.
  const std::string long_name(300, 'm');
  const ProcessResult run =
      RunProcess({ProbePath("memory_report_end"), "fixed", "halt:" + Hex(long_name)}, options);
  // The name is cut to 255 characters; the line itself is not.
  EXPECT_NE(run.out.find("modul: " + std::string(255, 'm') + "\a\r\n"), std::string::npos);
  EXPECT_EQ(run.exit_code, 8);
}

TEST(MemoryShortageHalt, WithoutAnyTerminalTheBytesAsTheyStand) {
  ProcessOptions options;
  options.new_session = true;
  // Without the "fixed" step the figures come from the real heap and vary, hence the digit
  // patterns. regex_match has to cover the whole output, so extra bytes before or after the report
  // fail the test as well.
  const ProcessResult run =
      RunProcess({ProbePath("memory_report_end"), "halt:" + Hex("Modul \x81")}, options);
  EXPECT_EQ(run.exit_code, 8);
  EXPECT_TRUE(std::regex_match(
      run.out, std::regex("\r\n"
                          "Runtime error found in modul: Modul \x81\a\r\n"
                          "Error: Not enough memory to start this program properly!\r\n"
                          "I can only access [0-9]+ bytes from total [0-9]+ bytes\\.\r\n"
                          "\r\n"
                          "Laufzeitfehler: Nicht gen\x81gend Arbeitsspeicher vorhanden!\r\n"
                          "Entfernen Sie bitte einige speicherresidente Programme!\r\n"
                          "Tip: Notfalls MS-DOS/FreeDOS/Novell DOS mit \\[F5/F8\\] nackt "
                          "booten!\r\n")))
      << Printable(run.out);
}

TEST(MemoryShortageHalt, TheWatchdogReportsCode8) {
  ProcessOptions options;
  options.new_session = true;
  // The watchdog must be installed before the halt to see its error code. It then reports code 8
  // as text, and the process ends with 1 rather than 8.
  const ProcessResult run = RunProcess(
      {ProbePath("memory_report_end"), "fixed", "watchdog", "halt:" + Hex("M")}, options);
  EXPECT_NE(run.out.find("I can only access 123456 bytes"), std::string::npos);
  EXPECT_NE(run.out.find("Runtime-Watchdog: Runtime Error 8 at 0000:0000\r\n"
                         "\r\n"
                         "Type of error: Insufficient memory\r\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.exit_code, 1);
}

}  // namespace
}  // namespace morvane

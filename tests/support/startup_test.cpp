/*
 * Checks how a program starts and ends, along with a few helpers: a signed minimum, file lookup by
 * DOS-style names, and the framed title line. Plain functions are called directly in the test
 * process. Whatever ends the process or depends on a terminal runs in the startup_run probe, whose
 * first argument picks the behaviour and whose output and exit code are compared. RunStartup
 * starts it in a new session with no terminal, while RunOnTerminal gives it one with a chosen size
 * and cursor position.
 */
#include <gtest/gtest.h>
#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/startup.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/temp_dir.h"
#include "common/terminal.h"

namespace morvane {
namespace {

using testing::Printable;
using testing::ProbePath;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::RunOnTerminal;
using testing::RunProcess;
using testing::TempDir;
using testing::TerminalOptions;
using testing::TerminalRun;

TEST(MinOf, IsTheSignedMinimum) {
  EXPECT_EQ(MinOf(-1, 78), -1);
  EXPECT_EQ(MinOf(78, 78), 78);
  EXPECT_EQ(MinOf(130, 78), 78);
  // The difference of these two doesn't fit in 32 bits, so a minimum found by subtracting would
  // fail on this pair.
  EXPECT_EQ(MinOf(INT32_MIN, INT32_MAX), INT32_MIN);
}

TEST(FileExists, FilesDirectoriesAndNamesThatNeverExist) {
  TempDir dir;
  dir.Write("file.txt", "x");
  dir.Write(
      "Gr\xC3\xBC\xC3\x9F"
      "e.txt",
      "x");  // "Grüße.txt" on the host
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0777), 0);
  // Turns the host path into its drive form, so /tmp/a becomes C:\tmp\a; the cases below then vary
  // the drive letter, the separators and the last component.
  const std::string drive_form = "C:" + [&] {
    std::string path = dir.path();
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
  }();
  const struct {
    std::string name;
    bool exists;
  } cases[] = {
      {dir.File("file.txt"), true},       // POSIX form
      {drive_form + "\\file.txt", true},  // drive form of the same file
      {"c:" + drive_form.substr(2) + "/file.txt", true},
      {drive_form + "\\Gr\x81\xE1"
                    "e.txt",
       true},                           // CP437 name of a UTF-8 host name
      {drive_form + "\\sub", true},     // a directory exists too
      {drive_form + "\\sub\\", false},  // no entry of that name
      {drive_form + "\\", false},
      {"C:\\", false},
      {"\\", false},
      {"", false},
      {drive_form + "\\missing.txt", false},
      {drive_form + "\\missing\\file.txt", false},
      {drive_form + "\\*.*", false},  // wildcards never exist
      {drive_form + "\\file.tx?", false},
      {drive_form + "\\*", false},
      {"D:" + drive_form.substr(2) + "\\file.txt", false},  // a drive that is not ready
  };
  SetIoError(kIoReadError);  // neither read nor changed
  for (const auto& c : cases) EXPECT_EQ(FileExists(ShortText(c.name)), c.exists) << c.name;
  EXPECT_EQ(IoResult(), kIoReadError);
}

TEST(FileExists, TestsTheFirst255Characters) {
  TempDir dir;
  // A name of exactly 255 characters exists; a longer text naming the same
  // entry plus more is cut back to it.
  const std::string prefix = dir.path() + "/";
  // The length below is an unsigned subtraction, which would wrap if the prefix were longer than
  // 255. The bound also leaves a name of at least 56 characters.
  ASSERT_LT(prefix.size(), 200u);
  const std::string name(255 - prefix.size(), 'n');
  dir.Write(name, "");
  const std::string full = prefix + name;
  ASSERT_EQ(full.size(), 255u);
  EXPECT_TRUE(FileExists(ShortText(full)));
  EXPECT_TRUE(FileExists(ShortText(full + "-and-more-beyond-the-limit")));
  // One 'n' fewer names no entry, which shows that the 255th character still counts.
  EXPECT_FALSE(FileExists(ShortText(full.substr(0, 254))));
}

// A run of the probe with no terminal at all: no controlling terminal, every
// standard stream redirected.
ProcessResult RunStartup(std::vector<std::string> arguments) {
  // The vector is taken by value, so putting the program's path in front leaves the caller's
  // arguments alone.
  arguments.insert(arguments.begin(), ProbePath("startup_run"));
  ProcessOptions options;
  options.new_session = true;
  return RunProcess(arguments, options);
}

TEST(ExitProgram, EndsWithTheCodeAndWithoutATerminal) {
  for (int code : {0, 1, 2, 3, 255}) {
    const ProcessResult run = RunStartup({"exit", std::to_string(code)});
    EXPECT_EQ(run.out, "main;");
    EXPECT_EQ(run.exit_code, code);
  }
}

TEST(ExitProgram, AHandlersOutputAfterItIsSeen) {
  const ProcessResult run = RunStartup({"handler"});
  EXPECT_EQ(run.out, "before;handler;earlier;");
  EXPECT_EQ(run.exit_code, 5);
}

// 300 doesn't fit in an exit status of 8 bits, where it would show up as 300 - 256 = 44. The text
// carries the full number and the status is 255.
TEST(ExitProgram, RuntimeError300ReportsAndEndsWith255) {
  const ProcessResult run = RunStartup({"runtime", "300"});
  EXPECT_EQ(run.out, "earlier;Runtime error 300 at 0x00C0FFEE\r\n");
  EXPECT_EQ(run.exit_code, 255);
}

TEST(CheckSystemVersion, RefusesBelow400) {
  const std::string refusal =
      "This program requires MS-DOS 5.00/NDOS 7.00/FreeDOS/WinNT 4.0/Win95 or above!\a\r\n"
      "Found DOS/Win Emulation version = ";
  // 399 and 400 sit on either side of the limit. A refused run must not print "main;", so its
  // output is the refusal with the number it found, and its status is 1.
  const struct {
    int version;
    std::string out;
    int exit_code;
  } cases[] = {
      {399, refusal + "399\r\n", 1},
      {310, refusal + "310\r\n", 1},
      {0, refusal + "0\r\n", 1},
      {400, "main;", 0},
      {410, "main;", 0},
  };
  for (const auto& c : cases) {
    const ProcessResult run = RunStartup({"version", std::to_string(c.version)});
    EXPECT_EQ(run.out, c.out) << c.version;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.version;
  }
}

TEST(ProgramPath, IsTheProgramsOwnFileInDriveForm) {
  // Started through a symbolic link: the path is the file itself.
  TempDir dir;
  const std::string link = dir.File("alias");
  ASSERT_EQ(symlink(ProbePath("startup_run").c_str(), link.c_str()), 0);
  ProcessOptions options;
  options.new_session = true;
  const ProcessResult run = RunProcess({link, "path"}, options);
  // Built from the probe's real path and not from the link, so a result taken from the name the
  // program was started by would end in "alias" and fail.
  std::string expected = "C:" + ProbePath("startup_run");
  for (char& c : expected) c = c == '/' ? '\\' : c;
  EXPECT_EQ(run.out, expected);
}

TEST(StartUp, WritesALineEndOnlyWhenTheCursorIsPastColumnOne) {
  // CR takes the cursor from column 5 to column 1 and the index moves it from row 3 to row 4,
  // which the position checks below confirm.
  const TerminalRun at_five = RunOnTerminal({ProbePath("startup_run"), "start"},
                                            TerminalOptions{.start_column = 5, .start_row = 3});
  EXPECT_EQ(at_five.exit_code, 0);
  // The query, then one line end (CR, and LF as an index down).
  EXPECT_EQ(Printable(at_five.output), Printable("\x1b[6n\x1b[c\r\x1b"
                                                 "D"));
  EXPECT_EQ(at_five.cursor_column, 1) << Printable(at_five.output);
  EXPECT_EQ(at_five.cursor_row, 4) << Printable(at_five.output);

  const TerminalRun at_one = RunOnTerminal({ProbePath("startup_run"), "start"},
                                           TerminalOptions{.start_column = 1, .start_row = 3});
  EXPECT_EQ(at_one.exit_code, 0);
  EXPECT_EQ(Printable(at_one.output), Printable("\x1b[6n\x1b[c"));  // nothing but the query
  EXPECT_EQ(at_one.cursor_column, 1);
  EXPECT_EQ(at_one.cursor_row, 3) << Printable(at_one.output);
}

TEST(StartUp, InTheBackgroundNeitherAsksNorStops) {
  // A background process that reads from its terminal can be stopped by the system, so the run
  // must end normally without asking for the cursor position, even though it starts at column 5.
  const TerminalRun run = RunOnTerminal({ProbePath("startup_run"), "start"},
                                        TerminalOptions{.start_column = 5, .background = true});
  EXPECT_FALSE(run.AnyStopped());
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.cursor_requests, 0);
}

TEST(TitleLine, FillsToTheWindowWidthLessTwoAtMost78) {
  const std::string framed = "----=[ Verwendung/Usage ]=-";
  ASSERT_EQ(framed.size(), 27u);
  // The length is the smaller of columns - 2 and 78: 132 columns would give 130 and are held to
  // 78, while 60 give 58, that is 27 framed characters and 31 dashes.
  const struct {
    int columns;
    std::size_t length;
  } cases[] = {{80, 78}, {132, 78}, {60, 58}, {40, 38}};
  for (const auto& c : cases) {
    const TerminalRun run = RunOnTerminal({ProbePath("startup_run"), "title", "Verwendung/Usage"},
                                          TerminalOptions{.columns = c.columns});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.ScreenText(1), framed + std::string(c.length - 27, '-')) << c.columns;
  }
}

// The frame itself takes 7 characters before the heading and 4 after it, so an empty heading uses
// 11 and gets 78 - 11 = 67 dashes.
TEST(TitleLine, LongAndEmptyHeadingsAndNarrowWindows) {
  // Window() is 80 columns wide without a terminal.
  EXPECT_EQ(TitleLine(ShortText("")), "----=[  ]=-" + std::string(67, '-'));
  const std::string seventy(70, 'h');
  EXPECT_EQ(TitleLine(ShortText(seventy)).view(), "----=[ " + seventy + " ]=-");  // 81, no fill
  // 7 + 250 + 4 = 261 characters exceed the 255 a ShortText holds, so the closing frame and the
  // last two letters are lost and 248 letters remain.
  const std::string long_heading(250, 'h');
  const ShortText cut = TitleLine(ShortText(long_heading));
  EXPECT_EQ(cut.size(), 255u);
  EXPECT_EQ(cut.view(), "----=[ " + std::string(248, 'h'));

  // One column: the negative width gets no fill (an 8-bit width would fill to 255).
  const TerminalRun narrow = RunOnTerminal({ProbePath("startup_run"), "titlesize", "T"},
                                           TerminalOptions{.columns = 1, .rows = 5});
  EXPECT_EQ(narrow.exit_code, 0);
  EXPECT_EQ(narrow.Screen(), "1\n2\n");
}

}  // namespace
}  // namespace morvane

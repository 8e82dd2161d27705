/*
 * Checks program lookup, the making of .COM names and the running of shell commands against real
 * directories and real child processes. Lookups and relative names run in probe processes, which
 * get a working directory and environment of their own. RunCommand is mostly called in the test
 * process itself; its results are read from LastExitCode, SearchStatus and files the child wrote.
 * Exit code and status outlive a call, so some tests first set known values. Environment
 * variables, hooks and signal settings belong to the whole process and are put back after use.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/process.h>
#include <morvane/support/search_path.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "common/terminal.h"

namespace morvane {
namespace {

using morvane::testing::ProbePath;
using morvane::testing::ReadFile;
using morvane::testing::RunProcess;
using morvane::testing::TempDir;

std::string DriveForm(const std::string& host_path) {
  std::string text = "C:" + host_path;
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

// Sets or unsets an environment variable for one scope.
class ScopedVariable {
 public:
  // The old value is copied into a string first, because setenv and unsetenv may invalidate the
  // pointer from getenv. An empty optional means that the variable was not set, which differs from
  // an empty value.
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_)
      setenv(name_.c_str(), old_->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// ---- FindProgram, in a probe that ran the start-up step -----------------------

struct FindFixture {
  TempDir work;     // the current directory
  TempDir on_path;  // a directory on PATH
  TempDir legacy;   // the Windows directory of the fall-back list

  FindFixture() {
    // "tool" lies in two directories with different contents, so the path found tells which
    // directory was searched first. The other names lie in one directory each.
    work.Write("tool", "in the current directory");
    on_path.Write("tool", "on PATH");
    on_path.Write("only_on_path", "x");
    std::filesystem::create_directory(on_path.File("sub"));
    on_path.Write("sub/nested", "x");
    std::filesystem::create_directory(work.File("folder"));
    legacy.Write("legacy_tool", "x");
  }

  // Returns one line for each name: "1 " and the full path when found, "0 " and the name when not.
  // PATH begins with a directory that does not exist, so each hit on PATH also shows that such an
  // entry is passed over.
  std::string Find(const std::vector<std::string>& names,
                   std::vector<std::string> environment = {}) const {
    std::vector<std::string> argv = {ProbePath("files_find_program")};
    argv.insert(argv.end(), names.begin(), names.end());
    environment.push_back("PATH=/nonexistent-dir:" + on_path.path());
    morvane::testing::ProcessOptions options;
    options.working_directory = work.path();
    options.environment_overrides = environment;
    const auto result = RunProcess(argv, options);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
  }
};

TEST(FindProgramTest, CurrentDirectoryWinsOverPath) {
  FindFixture fixture;
  EXPECT_EQ(fixture.Find({"tool"}), "1 " + DriveForm(fixture.work.path()) + "\\tool\n");
}

TEST(FindProgramTest, LooksAlongPathWithItsSeparatorsTurnedIntoSemicolons) {
  FindFixture fixture;
  EXPECT_EQ(fixture.Find({"only_on_path", "sub\\nested", "sub/nested"}),
            "1 " + DriveForm(fixture.on_path.path()) + "\\only_on_path\n" + "1 " +
                DriveForm(fixture.on_path.path()) + "\\sub\\nested\n" + "1 " +
                DriveForm(fixture.on_path.path()) + "\\sub\\nested\n");
}

TEST(FindProgramTest, AFolderIsFound) {
  FindFixture fixture;
  EXPECT_EQ(fixture.Find({"folder"}), "1 " + DriveForm(fixture.work.path()) + "\\folder\n");
}

TEST(FindProgramTest, AMissingNameComesBackUnchanged) {
  FindFixture fixture;
  const std::string long_name(300, 'n');
  // A name that is not found keeps its form, but the one of 300 characters is cut to 255. The
  // empty name must not match a searched directory itself.
  EXPECT_EQ(fixture.Find({"missing.exe", "C:\\nowhere\\x", long_name, ""}),
            "0 missing.exe\n0 C:\\nowhere\\x\n0 " + long_name.substr(0, 255) + "\n0 \n");
}

TEST(FindProgramTest, LooksInTheProgramsOwnFolder) {
  FindFixture fixture;
  const std::string probe = ProbePath("files_find_program");
  EXPECT_EQ(fixture.Find({"probe_files_find_program"}), "1 " + DriveForm(probe) + "\n");
}

TEST(FindProgramTest, FallsBackToTheDosFolders) {
  FindFixture fixture;
  TempDir network;
  network.Write("network_tool", "x");
  // Environment names are looked up without regard to case.
  const std::string out =
      fixture.Find({"legacy_tool", "network_tool"},
                   {"WINDIR=" + fixture.legacy.path(), "NwDosCfg=" + network.path()});
  EXPECT_EQ(out, "1 " + DriveForm(fixture.legacy.path()) + "\\legacy_tool\n" + "1 " +
                     DriveForm(network.path()) + "\\network_tool\n");
  // Without WINDIR the same name is not found, so the hit above did come from that variable.
  EXPECT_EQ(fixture.Find({"legacy_tool"}), "0 legacy_tool\n");
}

// ---- ComFileName --------------------------------------------------------------

TEST(ComFileNameTest, ReplacesTheExtensionOfTheFullPath) {
  // Only the last extension is replaced, and a name without one gets .COM added. A host path gains
  // the drive C:, ".." is resolved, and a lone dot at the end counts as an empty extension: "x."
  // becomes "x.COM".
  EXPECT_EQ(ComFileName("C:\\A\\B.TAR.GZ"), "C:\\A\\B.TAR.COM");
  EXPECT_EQ(ComFileName("C:\\WORK\\tool.exe"), "C:\\WORK\\tool.COM");
  EXPECT_EQ(ComFileName("/usr/bin/noext"), "C:\\usr\\bin\\noext.COM");
  EXPECT_EQ(ComFileName("C:\\A\\sub\\..\\x."), "C:\\A\\x.COM");

  TempDir temp;
  morvane::testing::ProcessOptions options;
  options.working_directory = temp.path();
  const auto result =
      RunProcess({ProbePath("files_com_file_name"), "tool.exe", "plain", "..\\up.bat"}, options);
  const std::string here = DriveForm(temp.path());
  const std::string parent = DriveForm(std::filesystem::path(temp.path()).parent_path().string());
  EXPECT_EQ(result.out, here + "\\tool.COM\n" + here + "\\plain.COM\n" +
                            (parent == "C:" ? "C:\\" : parent + "\\") + "up.COM\n");
}

// ---- RunCommand ---------------------------------------------------------------

class RunCommandTest : public ::testing::Test {
 protected:
  TempDir temp_;
  ScopedVariable no_comspec_{"COMSPEC", std::nullopt};
};

TEST_F(RunCommandTest, RunsTheCommandThroughTheShellAndKeepsItsExitCode) {
  const std::string out = temp_.File("out.txt");
  RunCommand(ShortText("echo made > '" + out + "'; exit 7"));
  EXPECT_EQ(ReadFile(out), "made\n");
  EXPECT_EQ(LastExitCode(), 7);
  EXPECT_EQ(SearchStatus(), 0);

  // The shell kills itself here. A death by signal is reported as 128 plus the signal's number,
  // for SIGTERM 128 + 15 = 143.
  RunCommand("kill -TERM $$");
  EXPECT_EQ(LastExitCode(), 128 + SIGTERM);
  RunCommand("true");
  EXPECT_EQ(LastExitCode(), 0);
}

TEST_F(RunCommandTest, ComspecNamesTheInterpreter) {
  const std::string out = temp_.File("out.txt");
  ScopedVariable comspec("COMSPEC", "C:\\bin\\sh");  // the drive form reaches /bin/sh
  // Under "sh -c" without further arguments, $0 is the name the shell was started by, so the file
  // shows which interpreter ran.
  RunCommand(ShortText("echo $0 > '" + out + "'; exit 4"));
  EXPECT_EQ(ReadFile(out), "/bin/sh\n");
  EXPECT_EQ(LastExitCode(), 4);
}

TEST_F(RunCommandTest, TheEmptyLineStartsNothing) {
  RunCommand("exit 3");
  ASSERT_EQ(LastExitCode(), 3);
  SetSearchStatus(77);
  int calls = 0;
  // The hook captures nothing, so it reaches the local count through a static pointer, which a
  // lambda can use without a capture.
  static int* counter = nullptr;
  counter = &calls;
  const ChildProcessHooks previous = SetChildProcessHooks({[] { ++*counter; }, nullptr});
  RunCommand("");
  SetChildProcessHooks(previous);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(SearchStatus(), 77);
  EXPECT_EQ(LastExitCode(), 3);
}

TEST_F(RunCommandTest, AnInterpreterThatCannotStartFailsCleanly) {
  const std::string not_executable = temp_.Write("not_executable", "echo x");
  ASSERT_EQ(chmod(not_executable.c_str(), 0644), 0);
  // The statuses are DOS error codes: 2 for a missing file, 3 for a missing directory or drive, 5
  // for access denied, which covers a file without execute permission and a directory.
  struct Case {
    std::string interpreter;
    std::uint16_t status;
  } const cases[] = {
      {temp_.File("missing_shell"), 2},
      {temp_.File("missing_dir/sh"), 3},
      {"D:\\COMMAND.COM", 3},  // a drive that is not ready
      {"no-such-shell-anywhere", 2},
      {not_executable, 5},
      {temp_.path(), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interpreter);
    // Environment names are looked up without regard to case.
    ScopedVariable comspec("ComSpec", c.interpreter);
    RunCommand("exit 9");
    EXPECT_EQ(SearchStatus(), c.status);
    // Had any shell run the line, the code would be 9; -1 marks a child that did not start.
    EXPECT_EQ(LastExitCode(), -1);
  }
}

TEST_F(RunCommandTest, PassesAtMost252CharactersAsUtf8) {
  const std::string out = temp_.File("o");
  // The redirection comes first so that the cut falls in the text printed.
  const std::string head = ">'" + out + "' printf %s \x81";
  // ShortText cuts the 300 characters to 255, and RunCommand passes on 252 of them. The limit
  // counts characters before the conversion: 0x81 is one of the 252 although it becomes two bytes
  // in UTF-8. A head of 50 characters would leave 202 times "A".
  const std::string line = head + std::string(300 - head.size(), 'A');
  RunCommand(ShortText(line));
  EXPECT_EQ(ReadFile(out), "\xC3\xBC" + std::string(252 - head.size(), 'A'));
}

// The child gets default signal dispositions, an empty signal mask and only the
// standard descriptors, whatever this process has.
TEST_F(RunCommandTest, TheChildStartsClean) {
  const int inherited = open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
  ASSERT_GE(inherited, 3);
  struct sigaction ignore {};
  // An ignored signal stays ignored across exec, while a handler would be reset anyway, so SIG_IGN
  // is the setting that can leak into the child. The blocked SIGUSR1 tests the mask in the same
  // way.
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_usr2 {};
  sigaction(SIGUSR2, &ignore, &old_usr2);
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  sigset_t old_mask;
  sigprocmask(SIG_BLOCK, &block, &old_mask);

  const std::string fds = temp_.File("fds");
  const std::string status = temp_.File("status");
  // The shell reads its own status with builtins only: while it forks a command it
  // blocks signals for a moment, which a forked reader could catch. "exec >"
  // redirects the shell itself, which then holds no saved copy of it.
  RunCommand(
      ShortText("while read -r k v; do case $k in SigBlk:|SigIgn:) printf '%s\\t%s\\n' "
                "\"$k\" \"$v\";; esac; done < /proc/$$/status > '" +
                status + "'; exec > '" + fds + "'; ls /proc/$$/fd"));

  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  sigaction(SIGUSR2, &old_usr2, nullptr);
  close(inherited);

  EXPECT_EQ(ReadFile(fds), "0\n1\n2\n");
  EXPECT_EQ(ReadFile(status), "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

// The hooks capture nothing and so record into globals. Each takes the next number, which shows
// both their order and that each ran once per command.
int hook_order = 0;
int before_seen = 0;
int after_seen = 0;

TEST_F(RunCommandTest, HooksAroundTheChildAndTheParentsSignalsRestored) {
  struct sigaction custom {};
  custom.sa_handler = [](int) {};
  sigemptyset(&custom.sa_mask);
  struct sigaction old_interrupt {};
  sigaction(SIGINT, &custom, &old_interrupt);

  hook_order = before_seen = after_seen = 0;
  const ChildProcessHooks previous =
      SetChildProcessHooks({[] { before_seen = ++hook_order; }, [] { after_seen = ++hook_order; }});
  RunCommand("exit 0");
  EXPECT_EQ(before_seen, 1);
  EXPECT_EQ(after_seen, 2);
  {
    ScopedVariable comspec("COMSPEC", temp_.File("missing_shell"));
    RunCommand("exit 0");  // a failed start is framed as well
  }
  SetChildProcessHooks(previous);
  EXPECT_EQ(before_seen, 3);
  EXPECT_EQ(after_seen, 4);

  struct sigaction now {};
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, custom.sa_handler);
  // With no new set given, sigprocmask only reads the mask. The standard system() ignores SIGINT
  // and blocks SIGCHLD while it waits; neither state may remain after RunCommand.
  sigset_t mask;
  sigprocmask(SIG_SETMASK, nullptr, &mask);
  EXPECT_FALSE(sigismember(&mask, SIGCHLD));
  sigaction(SIGINT, &old_interrupt, nullptr);
}

// On a terminal: the child runs with the terminal out of raw mode, and the console
// asks for the cursor position again afterwards, since the child moved it.
TEST(RunCommandOnTerminalTest, TheConsoleFollowsTheChild) {
  using morvane::testing::RunOnTerminal;
  using morvane::testing::TerminalRun;
  TerminalRun plain = RunOnTerminal({ProbePath("files_run_on_terminal"), "printf abc"});
  EXPECT_EQ(plain.exit_code, 0);
  // "abc" fills columns 1 to 3, so the console must find the cursor in column 4. In the raw run
  // below, "icanon echo " has 12 characters, which gives 13.
  EXPECT_EQ(plain.ScreenText(1), "abc|4");
  EXPECT_EQ(plain.cursor_requests, 2);

  // tr puts each word of the stty output on a line of its own, and grep -x matches whole lines, so
  // "echo" does not also pick up "echoe". In raw mode "-icanon" or "-echo" would appear instead.
  TerminalRun raw = RunOnTerminal({ProbePath("files_run_on_terminal"),
                                   "stty -a | tr ' ' '\\n' | grep -x -e icanon -e -icanon -e echo "
                                   "-e -echo | tr '\\n' ' '",
                                   "raw"});
  EXPECT_EQ(raw.exit_code, 0);
  EXPECT_EQ(raw.ScreenText(1), "icanon echo |13");
  EXPECT_EQ(raw.cursor_requests, 2);
  EXPECT_TRUE(morvane::testing::SameTerminalSettings(raw.settings_before, raw.settings_after));
}

}  // namespace
}  // namespace morvane

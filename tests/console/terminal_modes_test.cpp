// Changed terminal modes are undone whichever way the program leaves them: at
// the end, on a fatal signal, on suspend, around a child process.
#include <gtest/gtest.h>
#include <signal.h>

#include "common/terminal.h"
#include "console/console_probe.h"

namespace morvane::testing {
namespace {

// Compares the terminal's settings from before and after the run; the probe's report is added to a
// failure message.
void ExpectSettingsRestored(const ProbeRun& run) {
  EXPECT_TRUE(SameTerminalSettings(run.terminal.settings_before, run.terminal.settings_after))
      << run.Report();
}

TEST(TerminalModes, AreUndoneByEveryEndOfTheProgram) {
  const std::vector<std::vector<std::string>> endings = {
      {"modes", "lflags", "endmodes", "lflags"},             // ended by the program
      {"modes", "modes", "endmodes", "endmodes", "lflags"},  // nested
      {"modes", "exit:5"},                                   // the end processing
      {"modes"},                                             // main returns
  };
  for (const auto& steps : endings) {
    ProbeRun run = RunProbe(steps);
    // Shows that the modes really were changed; otherwise unchanged settings would prove nothing
    // about undoing them.
    EXPECT_TRUE(run.Reported("modes 1")) << run.Report();
    ExpectSettingsRestored(run);
  }
  // The first ending is run again for its exact report: both flags are clear inside the modes and
  // set once endmodes has run, before the program ends.
  ProbeRun first = RunProbe(endings[0]);
  EXPECT_EQ(first.report, (std::vector<std::string>{"modes 1", "lflags 0 0", "lflags 1 1"}));
}

TEST(TerminalModes, AreUndoneOnAFatalSignal) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    // The lflags step must never run: a report holding only "modes 1" shows that the signal ended
    // the program at once.
    ProbeRun run = RunProbe({"modes", "signal:" + std::to_string(sig), "lflags"});
    ASSERT_EQ(run.terminal.exits.size(), 1u);
    EXPECT_EQ(run.terminal.exits[0].signal, sig);  // the signal still takes its course
    EXPECT_EQ(run.report, (std::vector<std::string>{"modes 1"}));
    ExpectSettingsRestored(run);
  }
}

TEST(TerminalModes, AreUndoneWhenSuspended) {
  // The probe is not resumed, so the settings compared are those left at the moment it stopped.
  ProbeRun run = RunProbe({"modes", "signal:" + std::to_string(SIGTSTP), "lflags"});
  ASSERT_EQ(run.terminal.exits.size(), 1u);
  EXPECT_TRUE(run.terminal.exits[0].stopped);
  ExpectSettingsRestored(run);
}

TEST(TerminalModes, AreUndoneWhileAChildRunsAndMadeAgainAfter) {
  // The child prints its own view of the flag, as icanon when set or -icanon when clear.
  ProbeRun run = RunProbe({"modes", "child:stty -a | tr ' ' '\\n' | grep -x -e icanon -e -icanon",
                           "lflags", "endmodes"});
  // This search also matches "-icanon", so it only shows that the child printed something; the
  // next one rules out the cleared flag.
  EXPECT_NE(run.terminal.Screen().find("icanon"), std::string::npos) << run.terminal.Screen();
  EXPECT_EQ(run.terminal.Screen().find("-icanon"), std::string::npos) << run.terminal.Screen();
  // Both flags are clear again after the child, without a second modes step.
  EXPECT_EQ(run.report, (std::vector<std::string>{"modes 1", "lflags 0 0"}));
  ExpectSettingsRestored(run);
}

TEST(TerminalModes, AreRefusedInTheBackground) {
  // A background program that changes terminal settings is normally stopped by SIGTTOU; here the
  // change must be refused and the probe run on to its end.
  ProbeRun run = RunProbe({"modes", "endmodes"}, {.background = true});
  ASSERT_EQ(run.terminal.exits.size(), 1u);
  EXPECT_FALSE(run.terminal.exits[0].stopped);
  EXPECT_EQ(run.report, (std::vector<std::string>{"modes 0"}));
  ExpectSettingsRestored(run);
}

}  // namespace
}  // namespace morvane::testing

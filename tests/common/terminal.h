#pragma once
// A real pseudo-terminal with a terminal emulator (libvterm) behind it: starts a
// program on it, plays the terminal's part (answers the cursor-position and
// device-attributes requests, types keys) and hands back the raw bytes written,
// the screen cells, the terminal settings before and after, and the exit codes.
//
//   TerminalRun run = RunOnTerminal({ProbePath("console"), "cursor"},
//                                   TerminalOptions{.columns = 80, .start_column = 5});
//   EXPECT_EQ(run.ScreenText(1), "...");
#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvane::testing {

enum class QueryAnswer {
  kImmediate,  // answers at once
  kDelayed,    // answers after answer_delay_ms
  kNever,      // never answers (a terminal that does not understand the requests)
};

// Keys typed while the program runs: sent once the program's output since the
// previous step contains after_output (empty: at once), then after delay_ms.
struct TypedInput {
  std::string after_output{};
  std::string bytes{};
  int delay_ms = 0;
};

struct TerminalOptions {
  int columns = 80;
  int rows = 25;
  // Where the emulator's cursor stands when the program starts (1-based).
  int start_column = 1;
  int start_row = 1;
  QueryAnswer answer = QueryAnswer::kImmediate;
  int answer_delay_ms = 0;
  // Answers the cursor-position request with this (column, row) instead of the
  // emulator's own cursor.
  std::optional<std::pair<int, int>> reported_position{};
  // Bytes in the terminal's input queue before the program starts.
  std::string typed_ahead{};
  // Bytes typed after a cursor-position request, just before its answer.
  std::string typed_before_answer{};
  std::vector<TypedInput> input{};
  // Copies of the program started together on the one terminal.
  int instances = 1;
  // Starts the program in a process group of its own, not the terminal's
  // foreground group; a program that then touches the terminal's settings is
  // stopped by the system, which the run reports (and ends with SIGKILL).
  bool background = false;
  // "NAME=value" or "NAME" (unset); TERM is "xterm" unless overridden.
  std::vector<std::string> environment_overrides{};
  int timeout_ms = 20000;
};

struct TerminalCell {
  std::string text;     // UTF-8; " " for an empty cell
  int foreground = -1;  // palette index 0-15, -1 for the terminal's default
  int background = -1;
  bool bold = false, blink = false, reverse = false, underline = false;
};

struct TerminalExit {
  int exit_code = -1;  // -1 when killed by a signal or stopped
  int signal = 0;
  bool stopped = false;  // stopped by job control (then killed by the harness)
};

struct TerminalRun {
  std::vector<TerminalExit> exits;  // one per instance, in the order they ended
  int exit_code = -1;               // of the first instance to end
  bool timed_out = false;
  std::string output;          // every byte the program wrote to the terminal
  int cursor_requests = 0;     // ESC [6n seen
  int attribute_requests = 0;  // ESC [c seen
  int columns = 0, rows = 0;
  int cursor_column = 0, cursor_row = 0;  // the emulator's cursor at the end (1-based)
  termios settings_before{}, settings_after{};
  std::string unread_input;         // left in the terminal's input queue after the run
  std::vector<TerminalCell> cells;  // row by row

  const TerminalCell& Cell(int column, int row) const;  // 1-based
  std::string ScreenText(int row) const;                // one row, trailing blanks removed
  std::string Screen() const;  // every row up to the last non-empty one, "\n" after each
  bool AnyStopped() const;
};

TerminalRun RunOnTerminal(const std::vector<std::string>& argv,
                          const TerminalOptions& options = {});

// True when two sets of terminal settings agree in every mode flag and control
// character (what a program that changed and restored them must leave).
bool SameTerminalSettings(const termios& a, const termios& b);

// The settings field by field, one line each ("c_lflag 0x8a3b", "c_cc[VMIN] 1",
// the speeds), so that two of them compare with the differing fields named.
std::string TerminalSettingsText(const termios& settings);

// "\x1b[6n" -> "ESC[6n": raw output readable in a failure message.
std::string Printable(const std::string& bytes);

}  // namespace morvane::testing

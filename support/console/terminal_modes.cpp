#include <morvane/support/console/terminal_modes.h>

#include <csignal>

namespace morvane {
namespace {

struct Level {
  TerminalHandle terminal;
  SavedTerminalModes before;
  TerminalModeChange change;
  // Whether the change was made: one that failed (modes unreadable, refused)
  // has nothing to undo, and its saved modes are not the terminal's.
  volatile std::sig_atomic_t changed;
};

constexpr int kMaxDepth = 4;
// Plain globals: the signal handlers read them.
Level levels[kMaxDepth];
volatile std::sig_atomic_t depth = 0;
volatile std::sig_atomic_t applied = 0;  // 0 while suspended (around a child, after Ctrl-Z)

void Apply(Level& level) {
  level.changed = ChangeTerminalModes(level.terminal, level.change, level.before);
}

void Undo(Level& level) {
  if (!level.changed) return;
  UndoTerminalModes(level.terminal, level.change, level.before);
  level.changed = 0;
}

// Both run in signal handlers too.
void UndoAll() {
  if (!applied) return;
  for (int i = depth - 1; i >= 0; --i) Undo(levels[i]);
  applied = 0;
}

void RedoAll() {
  if (applied || depth == 0 || !InTerminalForeground(levels[0].terminal)) return;
  for (int i = 0; i < depth; ++i) Apply(levels[i]);
  applied = 1;
}

}  // namespace

bool BeginTerminalModes(TerminalHandle terminal, const TerminalModeChange& change) {
  if (depth >= kMaxDepth || !InTerminalForeground(terminal) || !TerminalHasModes(terminal))
    return false;
  SignalsHeld held;
  if (depth == 0) {
    TakeTerminalSignals(TerminalSignalHooks{.restore = UndoAll, .redo = RedoAll});
    applied = 1;
  }
  Level& level = levels[depth];
  level.terminal = terminal;
  level.change = change;
  level.changed = 0;
  if (applied) Apply(level);
  depth = depth + 1;
  return true;
}

void EndTerminalModes() {
  if (depth == 0) return;
  SignalsHeld held;
  depth = depth - 1;
  if (applied) Undo(levels[depth]);
  if (depth == 0) {
    applied = 0;
    GiveBackTerminalSignals();
  }
}

void EndAllTerminalModes() {
  while (depth > 0) EndTerminalModes();
}

int TerminalModeDepth() {
  return depth;
}

void SuspendTerminalModes() {
  SignalsHeld held;
  UndoAll();
}

void ResumeTerminalModes() {
  SignalsHeld held;
  RedoAll();
}

}  // namespace morvane

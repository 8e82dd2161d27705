#pragma once
// Changes of the console terminal's modes that are always undone: when ended, at
// the end of the program, on a fatal signal (then the signal takes its course),
// on suspend (made again on continue when the process is back in the
// foreground) and around a child process. The one place where the console layer
// changes terminal modes: the cursor-position query and raw keyboard input both
// go through it.
//
// Undoing restores exactly what a change made: the behaviour it turned off and
// the read timing, taken from the modes before it; whatever else has changed
// meanwhile is left alone. Changes nest (a query during raw mode); they are
// ended in the reverse order.
#include <morvane/support/platform/terminal_device.h>

namespace morvane {

// Makes the change on the terminal. Fails (and changes nothing) unless it is a
// terminal whose foreground process group is this process's group, so a job in
// the background never stops on a mode change.
bool BeginTerminalModes(TerminalHandle terminal, const TerminalModeChange& change);
// Undoes the most recent change still in force.
void EndTerminalModes();
// Undoes every change (at the end of the program).
void EndAllTerminalModes();
int TerminalModeDepth();

// Around a child process: puts the terminal back as it was before every change,
// then makes the changes again (only when back in the foreground).
void SuspendTerminalModes();
void ResumeTerminalModes();

}  // namespace morvane

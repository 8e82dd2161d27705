#pragma once
// Changes of the console terminal's modes (termios) that are always undone: when
// ended, at the end of the program, on a fatal signal (then the signal takes its
// course), on suspend (SIGTSTP; made again on continue when the process is back in
// the foreground) and around a child process. The one place where the console
// layer changes terminal modes: the cursor-position query and raw keyboard input
// both go through it.
//
// Undoing restores exactly what a change made: the flags it cleared and the two
// read-timing characters, taken from the settings before it; whatever else has
// changed meanwhile is left alone. Changes nest (a query during raw mode); they
// are ended in the reverse order.
#include <termios.h>

namespace morvane {

struct TerminalModeChange {
  tcflag_t clear_input = 0;  // c_iflag bits to clear (ICRNL, IXON, ...)
  tcflag_t clear_local = 0;  // c_lflag bits to clear (ICANON, ECHO, ISIG, IEXTEN)
  cc_t min_bytes = 1;        // VMIN
  cc_t tenths = 0;           // VTIME
};

// Makes the change on the terminal behind fd. Fails (and changes nothing) unless
// fd is a terminal whose foreground process group is this process's group, so a
// job in the background never stops on SIGTTOU.
bool BeginTerminalModes(int fd, const TerminalModeChange& change);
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

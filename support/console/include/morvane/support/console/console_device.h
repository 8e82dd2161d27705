#pragma once
// The console's terminal as the other parts of the console layer see it
// (keyboard input, tones). Not for use outside support/console.
#include <morvane/support/platform/terminal_device.h>

namespace morvane {

// The console terminal (standard output, or the controlling terminal opened for
// output), invalid when the console is the plain stream. It may be open for
// output only: keyboard input reads standard input when that is the same
// terminal, else a handle of its own on the device, and takes the kept bytes of
// input_buffer.h first. Mode changes go through terminal_modes.h.
TerminalHandle ConsoleTerminal();
// False with TERM=dumb and with the plain stream: nothing may be sent then but
// text, CR and LF.
bool ConsoleSendsEscapes();
// The terminal's cursor or colours were changed behind the console's back (a
// child process ran): ask again when next needed, send the attribute again.
void ForgetTerminalState();

}  // namespace morvane

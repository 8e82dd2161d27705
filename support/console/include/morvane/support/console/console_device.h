#pragma once
// The console's terminal as the other parts of the console layer see it
// (keyboard input, tones). Not for use outside support/console.
#include <string_view>

namespace morvane {

// Descriptor of the console terminal (standard output, or /dev/tty opened for
// output), or -1 when the console is the plain stream. It may be open for output
// only: keyboard input reads standard input when that is the same terminal, else
// a descriptor of its own on the device, and takes the kept bytes of
// input_buffer.h first. Mode changes go through terminal_modes.h.
int ConsoleTerminalDescriptor();
// False with TERM=dumb and with the plain stream: nothing may be sent then but
// text, CR and LF.
bool ConsoleSendsEscapes();
// Writes bytes to the console terminal as they are (a bell, a mode sequence);
// does nothing without a terminal. False when the write failed.
bool WriteToConsoleTerminal(std::string_view bytes);
// The terminal's cursor or colours were changed behind the console's back (a
// child process ran): ask again when next needed, send the attribute again.
void ForgetTerminalState();

}  // namespace morvane

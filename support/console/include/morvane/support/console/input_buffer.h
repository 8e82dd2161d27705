#pragma once
// Bytes read from the console terminal by a reader they were not meant for: keys
// typed (or pasted) while the cursor-position query waited for the terminal's
// answer. They were taken out of the terminal's input queue, so they are kept
// here, in order, and keyboard input reads them before it reads the terminal.
// They arrive as the terminal's line discipline delivered them with only ICANON
// and ECHO cleared: ENTER comes as LF (ICRNL), UTF-8 stays UTF-8, and the escape
// sequences of cursor and function keys stay whole.
#include <string>
#include <string_view>

namespace morvane {

void KeepConsoleInput(std::string_view bytes);
bool ConsoleInputKept();
// The oldest kept byte (0-255), or -1 when nothing is kept.
int TakeKeptConsoleByte();
// Everything kept, oldest first; the buffer is empty afterwards.
std::string TakeKeptConsoleInput();

}  // namespace morvane

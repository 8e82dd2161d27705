#pragma once
// Asking the terminal where its cursor stands, without ever eating input or
// leaving an answer behind for the shell.
#include <morvane/support/platform/terminal_device.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

struct CursorPosition {
  int column = 1;
  int row = 1;
};

// Asks the terminal (1-based screen position), or gives nullopt
// without touching the terminal when that is not safe: the process is not in the
// terminal's foreground group (a background job would stop), input is already
// waiting (it would be eaten), or the terminal's device cannot be opened and
// locked. Otherwise, holding an exclusive lock on the device (so that instances
// started together never interleave), with only line editing and echo off, it sends
// the cursor-position request followed by the device-attributes request, which
// every terminal answers, and reads until that answer arrives or about a second
// has passed. Bytes read that are neither answer were typed meanwhile: they go to
// the console's input buffer (input_buffer.h).
std::optional<CursorPosition> AskCursorPosition(TerminalHandle terminal);

// The answers in a stream of bytes read from the terminal.
struct TerminalAnswers {
  std::optional<CursorPosition> position;  // ESC [ row ; column R
  bool attributes = false;                 // ESC [ ? ... c
  std::string typed;                       // every other byte, in order
};
// Scans bytes; returns how many were consumed. An escape sequence that may still
// be incomplete at the end is not consumed unless at_end (then it counts as typed).
std::size_t ScanTerminalAnswers(std::string_view bytes, bool at_end, TerminalAnswers& answers);

}  // namespace morvane

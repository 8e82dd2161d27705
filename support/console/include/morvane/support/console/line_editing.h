#pragma once
// Line input on a terminal as a pure function of the keys typed: what the line
// becomes and what must be echoed.
#include <cstddef>
#include <cstdint>
#include <string>

namespace morvane {

struct LineEdit {
  std::string line;
  bool ended = false;           // ENTER was typed
  bool scan_code_next = false;  // a key without a character gave 0: its scan code follows
};

// Applies one key code: a character is added (while the line is shorter than
// max_length) and echoed, backspace removes the last one, ESC clears the line,
// ENTER ends it (and the output line); keys without a character and other
// control keys are ignored. Returns the bytes to echo (CP437).
std::string EditTerminalLine(LineEdit& edit, std::uint8_t key, std::size_t max_length);

}  // namespace morvane

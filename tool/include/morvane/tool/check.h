#pragma once
// The checking tool's main flow: morvane [ignored ...] file crc32.
// Answers only through the exit code: 1 match, 0 mismatch, 2 usage screen, 3 missing file.
#include <morvane/strutil/short_text.h>

#include <cstdint>
#include <string>
#include <vector>

namespace morvane {

enum CheckExitCode : std::uint8_t {
  kCheckMismatch = 0,
  kCheckMatch = 1,
  kCheckWrongParameters = 2,
  kCheckFileMissing = 3,
};

struct ValueParse {
  std::uint32_t value = 0;
  // 0 when the text parsed cleanly, else the 1-based position where parsing stopped.
  std::int16_t position = 0;
};

// Parses the value text: "$" followed by hexadecimal digits (the "$" selects base 16).
ValueParse ParseValueText(const ShortText& value_text);

// Writes the usage screen and ends with exit code 2.
[[noreturn]] void ShowUsage();

// Runs the check on the arguments (program name not included) and ends the program.
// A file name over 255 characters gets the answer the same file gets under a short
// name: its directory part, as the system resolves it, is the current directory
// while its last component is checked there (restored before the end).
[[noreturn]] void RunCheck(const std::vector<std::string>& arguments);

}  // namespace morvane

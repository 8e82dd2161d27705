#include <morvane/support/console/cursor_query.h>
#include <morvane/support/console/input_buffer.h>
#include <morvane/support/console/terminal_modes.h>
#include <morvane/support/platform/terminal_device.h>

#include <cstdint>

#include "control_sequence.h"

namespace morvane {
namespace {

using console_internal::IsFinalByte;
using console_internal::IsParameterByte;
using console_internal::kEscape;

// A terminal answers within milliseconds; a slow link (ssh across the world, a
// serial line) may take much longer, and an answer that comes after we stopped
// waiting would reach the shell as typed text. So wait generously.
constexpr int kAnswerWaitMs = 1000;
// Instances started together take turns; each holds the lock for one round trip.
constexpr int kLockWaitMs = 3000;

// "12;5" -> row 12, column 5.
std::optional<CursorPosition> ParsePosition(std::string_view parameters) {
  int numbers[2] = {0, 0};
  int index = 0;
  bool digit_seen = false;
  for (char c : parameters) {
    if (c == ';' && index == 0 && digit_seen) {
      index = 1;
      digit_seen = false;
    } else if (c >= '0' && c <= '9') {
      if (numbers[index] < 100000) numbers[index] = numbers[index] * 10 + (c - '0');
      digit_seen = true;
    } else {
      return std::nullopt;
    }
  }
  if (index != 1 || !digit_seen || numbers[0] < 1 || numbers[1] < 1) return std::nullopt;
  return CursorPosition{numbers[1], numbers[0]};
}

// Sends the requests and reads until the device-attributes answer or the end of
// the wait. Must run with the modes changed and the lock held.
TerminalAnswers RoundTrip(TerminalHandle device) {
  TerminalAnswers answers;
  if (!WriteToDevice(device, "\x1b[6n\x1b[c")) return answers;
  const std::int64_t give_up = MonotonicMilliseconds() + kAnswerWaitMs;
  std::string pending;
  while (!answers.attributes) {
    const std::int64_t left = give_up - MonotonicMilliseconds();
    if (left <= 0) break;
    char chunk[256];
    const InputRead got = ReadInput(device, chunk, sizeof chunk, static_cast<int>(left));
    if (got.status == InputStatus::kNothing) continue;
    if (got.status == InputStatus::kEnded) break;
    pending.append(chunk, got.count);
    pending.erase(0, ScanTerminalAnswers(pending, false, answers));
  }
  ScanTerminalAnswers(pending, true, answers);
  return answers;
}

}  // namespace

std::size_t ScanTerminalAnswers(std::string_view bytes, bool at_end, TerminalAnswers& answers) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != kEscape) {
      answers.typed += bytes[i++];
      continue;
    }
    if (i + 1 == bytes.size()) {
      if (!at_end) return i;
      answers.typed += bytes[i++];
      continue;
    }
    if (bytes[i + 1] != '[') {  // a lone ESC, or ESC and a key: typed
      answers.typed += bytes[i++];
      continue;
    }
    std::size_t j = i + 2;
    while (j < bytes.size() && IsParameterByte(bytes[j])) ++j;
    if (j == bytes.size()) {
      if (!at_end) return i;
      answers.typed.append(bytes.substr(i));
      return bytes.size();
    }
    if (!IsFinalByte(bytes[j])) {  // not a sequence after all
      answers.typed.append(bytes.substr(i, j - i));
      i = j;
      continue;
    }
    const std::string_view parameters = bytes.substr(i + 2, j - i - 2);
    const char final_byte = bytes[j];
    std::optional<CursorPosition> position;
    if (final_byte == 'R' && !answers.position) position = ParsePosition(parameters);
    if (position) {
      answers.position = position;
    } else if (final_byte == 'c' && !answers.attributes && !parameters.empty() &&
               parameters[0] == '?') {
      answers.attributes = true;
    } else {  // a key's sequence (cursor keys, function keys)
      answers.typed.append(bytes.substr(i, j + 1 - i));
    }
    i = j + 1;
  }
  return i;
}

std::optional<CursorPosition> AskCursorPosition(TerminalHandle terminal) {
  if (!InTerminalForeground(terminal)) return std::nullopt;
  const OpenedTerminal opened = OpenTerminalDevice(terminal);
  if (!opened.is_open()) return std::nullopt;
  const TerminalHandle device = opened.handle();
  std::optional<CursorPosition> result;
  if (LockTerminal(device, kLockWaitMs)) {
    // Input is looked for only now: before, it may be another instance's answer,
    // about to be read by that instance. And the wait may have been long.
    if (InTerminalForeground(device) && !TerminalInputWaiting(device) &&
        BeginTerminalModes(device, TerminalModeChange{.line_editing = true, .echo = true})) {
      TerminalAnswers answers = RoundTrip(device);
      EndTerminalModes();
      KeepConsoleInput(answers.typed);
      result = answers.position;
    }
    UnlockTerminal(device);
  }
  return result;
}

}  // namespace morvane

/*
 * Applies typed key codes one at a time to a line held by the caller and returns the bytes to
 * echo.
 */
#include <morvane/support/console/line_editing.h>

namespace morvane {
namespace {

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kBackspace = 8;

}  // namespace

std::string EditTerminalLine(LineEdit& edit, std::uint8_t key, std::size_t max_length) {
  if (edit.ended) return {};
  // Checked before the key itself: Delete arrives as 0 and 83, and 83 would otherwise be typed as
  // "S".
  if (edit.scan_code_next) {
    edit.scan_code_next = false;
    return {};
  }
  if (key == 0) {
    edit.scan_code_next = true;
    return {};
  }
  if (key == kEnter) {
    edit.ended = true;
    return "\r\n";
  }
  if (key == kBackspace || key == kEscape) {
    const std::size_t remove = key == kEscape ? edit.line.size() : (edit.line.empty() ? 0 : 1);
    std::string erase;
    // Each removed character is blanked by stepping back, writing a space and stepping back again.
    for (std::size_t i = 0; i < remove; ++i) erase += "\b \b";
    edit.line.resize(edit.line.size() - remove);
    return erase;
  }
  if (key < 0x20 || edit.line.size() >= max_length) return {};
  edit.line += static_cast<char>(key);
  return std::string(1, static_cast<char>(key));
}

}  // namespace morvane

// Separators, drive prefixes and where a file name begins.
#include <morvane/support/platform/path_grammar.h>

#include <algorithm>

namespace morvane {

bool IsPathSeparator(char c) {
  return c == '\\' || c == '/';
}

bool HasPathSeparator(std::string_view text) {
  return std::any_of(text.begin(), text.end(), IsPathSeparator);
}

std::size_t DriveEnd(std::string_view path, DriveRule rule) {
  // Under kSecondPlace only a colon at index 1 counts: "C:x" gives 2, "ab:c" gives 0. Otherwise
  // the first colon anywhere counts, and "ab:c" gives 3.
  if (rule == DriveRule::kSecondPlace) return path.size() >= 2 && path[1] == ':' ? 2 : 0;
  const std::size_t colon = path.find(':');
  return colon == std::string_view::npos ? 0 : colon + 1;
}

std::size_t FileNameStart(std::string_view path, DriveRule rule) {
  std::size_t after_separator = path.size();
  while (after_separator > 0 && !IsPathSeparator(path[after_separator - 1])) --after_separator;
  // A separator outranks the drive here, so "/:x" starts at 1. Under the other rule the later end
  // wins: "a/b:c" starts at 4.
  if (rule == DriveRule::kSecondPlace && after_separator > 0) return after_separator;
  return std::max(after_separator, DriveEnd(path, rule));
}

}  // namespace morvane

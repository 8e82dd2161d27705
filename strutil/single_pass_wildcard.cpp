// Wildcard matching in one pass, without backtracking.
#include <morvane/strutil/letter_case.h>
#include <morvane/strutil/single_pass_wildcard.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace morvane {

bool WildcardMatch(const ShortText& pattern, const ShortText& text) {
  ShortText p = UpperText(pattern);
  ShortText t = UpperText(text);
  std::size_t pi = 0;
  std::size_t ti = 0;
  while (pi < p.size() && ti < t.size()) {
    if (p[pi] == '?') {
      ++pi;
      ++ti;
    } else if (p[pi] == '*') {
      // A "?" right after a "*" uses up no character: "*?" acts as "*".
      while (pi < p.size() && (p[pi] == '*' || p[pi] == '?')) ++pi;
      if (pi == p.size()) return true;  // a final "*" covers the rest of the text
      // No backtracking: the "*" ends at the first occurrence of what follows it.
      std::size_t found = t.view().find(p[pi], ti);
      if (found == std::string_view::npos) return false;
      ti = found + 1;
      ++pi;
    } else if (p[pi] == t[ti]) {
      ++pi;
      ++ti;
    } else {
      return false;
    }
  }
  // A full match: the text is used up and nothing but "*" is left of the pattern.
  return ti == t.size() && std::all_of(p.view().begin() + static_cast<std::ptrdiff_t>(pi),
                                       p.view().end(), [](char c) { return c == '*'; });
}

}  // namespace morvane

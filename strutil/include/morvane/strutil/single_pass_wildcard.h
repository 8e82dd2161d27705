#pragma once
// Wildcard matching of texts in a single pass. This rule differs on purpose
// from the directory search's WildcardNameMatch, which follows the file
// system's matching (with backtracking, "x.*" also matching "x"): a text
// operation keeps its own rule, file names are matched as the file system does.
#include <morvane/strutil/short_text.h>

namespace morvane {

// Full match of the text against a pattern of "*" (any run) and "?" (any one
// character), ignoring case as UpperText does. A single pass without
// backtracking: a "*" stops at the first occurrence of the character after it
// ("*AB" refuses "XAXAB"), and "?" directly after "*" uses up no character.
bool WildcardMatch(const ShortText& pattern, const ShortText& text);

}  // namespace morvane

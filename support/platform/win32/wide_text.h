#pragma once
// Texts at the Win32 edge: the system's CP437 texts and the host's UTF-16, and
// arguments on a command line.
#include <string>
#include <string_view>

namespace morvane {

// A CP437 name as UTF-16 (bytes 0x01-0x1F and 0x7F stay themselves, as names
// hold them).
std::wstring WideFromCp437(std::string_view cp437);
// A UTF-16 text in CP437; a character CP437 lacks, or a lone surrogate, becomes "?".
std::string Cp437FromWide(std::wstring_view wide);
// UTF-8 <-> UTF-16 (the host paths the platform interface hands out are UTF-8).
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
// Appends one argument to a command line as the started program's C run-time
// splits it back out: quoted when it holds blanks or quotes (or is empty), a
// quote escaped by a backslash, backslashes doubled only where a quote follows.
void AppendQuotedArgument(std::wstring& line, std::wstring_view argument);

}  // namespace morvane

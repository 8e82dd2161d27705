#pragma once
// Start-up checks and core services: the start-up step every program runs first,
// the system-version check, the exit routine, the file-existence test and the
// title line of console screens.
#include <morvane/strutil/short_text.h>

#include <cstdint>

namespace morvane {

// First thing in main: starts the platform and the console layers, then runs the
// start-up step (records ProgramPath, writes a line end when the cursor is not in
// column 1, clears the pending I/O error, checks the system version). May end
// the program with exit code 1.
void StartProgram(int argc, char** argv);

// The program's own full file name in drive form, recorded at start.
ShortText ProgramPath();

// Returns only on a system version of 400 or more; otherwise writes two lines
// and ends the program with exit code 1.
void CheckSystemVersion();

// Closes standard output (all output is written by then) and ends the program
// with code through the end processing: the end-of-program handlers run first.
[[noreturn]] void ExitProgram(std::uint8_t code);

// True when an entry (of any attribute, directories included) of that name exists
// and the name holds neither "?" nor "*". The pending I/O error is left alone.
bool FileExists(const ShortText& name);

// "----=[ heading ]=-" filled with "-" to the width of the console window less 2
// columns, at most 78; a longer heading gives a longer line, cut at 255. A window
// too narrow for any fill (fewer than 2 columns) gets no fill.
ShortText TitleLine(const ShortText& heading);

// The smaller of two numbers (signed).
std::int32_t MinOf(std::int32_t a, std::int32_t b);

}  // namespace morvane

#pragma once
// The report for a module that finds at start-up that it cannot get the memory
// it needs: names the module, states the shortage in English with two memory
// figures, repeats it in German with advice, and ends the program with exit
// code 8.
#include <morvane/strutil/short_text.h>

namespace morvane {

// Writes the report in white on black (the attribute stays) and ends the
// program with exit code 8 through ExitProgram, so the end-of-program handlers
// run as for any other end with that code. Waits for nothing.
[[noreturn]] void MemoryShortageHalt(const ShortText& module_name);

}  // namespace morvane

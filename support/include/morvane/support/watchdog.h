#pragma once
// The runtime-error watchdog: an optional end-of-program handler. Once
// installed, every end of the program with an exit code other than 0, 1, 2, 3
// and 255 shows a report on the console (the code, the fault address, what the
// code means, three heap figures) and waits for ENTER; the program then ends
// with exit code 1. The other codes pass silently to the handlers installed
// before it.
//
// The error codes are the DOS-compatible ones: 2 to 18 operating-system function
// errors, 100 to 106 file input/output errors, 150 to 162 device (critical)
// errors, 200 and above errors found by the program's own run-time checks.
#include <morvane/strutil/short_text.h>

#include <cstdint>

namespace morvane {

// Makes RuntimeWatchdog the head of the end-of-program chain, keeping the head
// before it to hand over to. Calling it again changes nothing, so the watchdog
// never runs twice.
void InstallWatchdog();

// The end-of-program handler. Silent codes: puts the saved handler back at the
// head and returns. Otherwise writes the report, reads one line (the ENTER the
// prompt asks for; at the end of input it goes on at once) and ends the program
// with exit code 1 without running the earlier handlers.
void RuntimeWatchdog();

// What an exit code means, as the report's "Type of error" line gives it.
ShortText RuntimeErrorText(std::uint16_t exit_code);

// The text of a DOS error code 2 to 18; only the low 8 bits select the text.
ShortText DosErrorText(std::uint16_t code);

}  // namespace morvane

#pragma once
// End processing: the exit code, the fault address and the chain of
// end-of-program handlers. The chain is one head: the most recently installed
// handler. Ending takes the head off before running it; a handler that wants the
// earlier ones to run puts the one it saved back at the head.
#include <cstddef>
#include <cstdint>

namespace morvane {

using EndHandler = void (*)();

EndHandler EndHandlerHead();
void SetEndHandlerHead(EndHandler handler);

// The code the process will end with, and the fault address (0: none).
std::uint16_t ExitCode();
std::uintptr_t FaultAddress();

// Ends normally: runs the chain, then flushes and closes standard output for
// good and ends the process with code.
[[noreturn]] void EndProgram(std::uint8_t code);
// Ends with a run-time error: the chain runs, then "Runtime error <code> at
// 0x<8 hex digits>" is written on standard output; codes above 255 end the
// process with status 255.
[[noreturn]] void EndWithRuntimeError(std::uint16_t code, std::uintptr_t fault_address);

// Hooks through which the console takes part in ending without the platform
// depending on it: before the chain runs (make standard output writable again,
// leave raw mode) and at the very end (reset the terminal's colours, flush).
struct ConsoleEndHooks {
  void (*before_handlers)() = nullptr;
  void (*at_exit)() = nullptr;
};
void SetConsoleEndHooks(const ConsoleEndHooks& hooks);

// Standard output as the platform writes it (the console layer may replace the
// writer so that report lines reach the terminal in its encoding).
using OutputWriter = void (*)(const char* bytes, std::size_t count);
void SetStandardOutputWriter(OutputWriter writer);
void WriteStandardOutput(const char* bytes, std::size_t count);

}  // namespace morvane

#pragma once
// End processing: the exit code, the fault address and the chain of
// end-of-program handlers. The chain is one head: the most recently installed
// handler. Ending takes the head off before running it; a handler that wants the
// earlier ones to run puts the one it saved back at the head.
//
// The order of an end: standard output is made writable again (the console's
// before_handlers hook rebinds it), the chain runs, a set fault address is
// reported as "Runtime error <code> at 0x<8 upper-case hex digits>" (the low 32
// bits of the address), the console's at_exit hook runs, standard output is
// closed for good, and the process ends. A handler may itself end the program (EndProgram or
// EndWithRuntimeError): that end starts again from the chain's current head.
#include <cstddef>
#include <cstdint>

namespace morvane {

using EndHandler = void (*)();

EndHandler EndHandlerHead();
void SetEndHandlerHead(EndHandler handler);

// The code the process will end with, and the fault address (0: none).
std::uint16_t ExitCode();
std::uintptr_t FaultAddress();

// Ends with code, an explicit exit: no fault address (also when an
// end-of-program handler ends this way after a run-time error, so that its
// exit is not reported as a run-time error again).
[[noreturn]] void EndProgram(std::uint8_t code);
// Ends with a run-time error: code (any 16-bit value) becomes the exit code and
// fault_address the fault address (0 takes the caller's address, so a run-time
// error is always reported). POSIX keeps 8 bits of a status: codes above 255 end
// the process with status 255, never with their low byte, which could read as an
// answer of the tool. Windows keeps the code itself.
[[noreturn]] void EndWithRuntimeError(std::uint16_t code, std::uintptr_t fault_address);

// Heap exhaustion is run-time error 203: a failed allocation (through the
// new-handler, whatever the caller) and a std::bad_alloc that escapes main end
// through EndWithRuntimeError with a fault address. A small reserve is given
// back first so that the handlers can still work. StartPlatform installs it.
void InstallHeapExhaustionEnd();

// Hooks through which the console takes part in ending without the platform
// depending on it: before the chain runs (make standard output writable again,
// leave raw mode) and at the very end (reset the terminal's colours, flush).
struct ConsoleEndHooks {
  void (*before_handlers)() = nullptr;
  void (*at_exit)() = nullptr;
};
void SetConsoleEndHooks(const ConsoleEndHooks& hooks);

// Standard output as the platform writes it (the console layer may replace the
// writer so that report lines reach the terminal in its encoding). The default
// writer writes to descriptor 1, retrying interrupted and partial writes; its
// errors are ignored (a closed pipe is no reason to stop). nullptr restores it.
using OutputWriter = void (*)(const char* bytes, std::size_t count);
void SetStandardOutputWriter(OutputWriter writer);
// Writes through the current writer; does nothing while standard output is closed.
void WriteStandardOutput(const char* bytes, std::size_t count);

// Standard output's open state. Closing it (ExitProgram does, after all output
// was written: every write is flushed at once) makes further writes do nothing;
// the console layer checks StandardOutputClosed too. The end processing opens
// it again before the handlers run, and closes it for good at the very end.
void CloseStandardOutput();
bool StandardOutputClosed();

}  // namespace morvane

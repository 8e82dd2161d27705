/*
 * Ends the program: both ways in record the exit code and fault address in shared state and go to
 * FinishEnd, which runs the console's first hook, the handler chain, the error report, the
 * console's last hook and the process exit, in that order. A handler that ends the program again
 * starts FinishEnd over with the new code and whatever is still on the chain. Heap exhaustion
 * comes in as error 203.
 */
#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/end.h>
#include <morvane/support/platform/system_calls.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

namespace morvane {
namespace {

EndHandler handler_head = nullptr;
std::uint16_t exit_code = 0;
std::uintptr_t fault_address = 0;
ConsoleEndHooks console_hooks;
bool output_closed = false;
bool finishing = false;  // past the chain: no further end may start over

void WriteDescriptor(const char* bytes, std::size_t count) {
  // A failure (EPIPE and the like): the output is gone, the program carries on.
  WriteAll(1, bytes, count);
}
OutputWriter output_writer = WriteDescriptor;

// Without the clamp a POSIX status would keep only the low byte, and code 256 would read as 0,
// success.
int ProcessStatusOf(std::uint16_t code) {
  return code > 255 ? 255 : code;
}

// Formats the report on the stack: it must work with the heap exhausted.
std::size_t FormatReport(char (&line)[64]) {
  const int length = std::snprintf(line, sizeof line, "Runtime error %u at 0x%08X\r\n",
                                   static_cast<unsigned>(exit_code),
                                   static_cast<unsigned>(fault_address & 0xFFFFFFFFu));
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

[[noreturn]] void FinishEnd() {
  if (finishing) {  // ended again from a hook
    sys.exit_now(ProcessStatusOf(exit_code));
    std::abort();  // the exit entries return only when a test replaced them
  }
  // Reopened even after CloseStandardOutput, so that handlers and the report can still write.
  output_closed = false;
  if (console_hooks.before_handlers) console_hooks.before_handlers();
  while (EndHandler handler = handler_head) {
    // Clearing the head first keeps a handler that ends the program from being run again without
    // end.
    handler_head = nullptr;  // taken off before it runs
    handler();
  }
  finishing = true;
  // A normal end has set the address to 0 and prints no report.
  if (fault_address != 0) {
    char line[64];
    WriteStandardOutput(line, FormatReport(line));
  }
  if (console_hooks.at_exit) console_hooks.at_exit();
  // Set before the exit, so anything the process's own exit handlers send through
  // WriteStandardOutput is dropped.
  output_closed = true;
  sys.exit_process(ProcessStatusOf(exit_code));
  std::abort();
}

void* heap_reserve = nullptr;
bool heap_exhausted = false;
std::terminate_handler previous_terminate = nullptr;

[[noreturn]] void EndHeapExhausted(std::uintptr_t address) {
  if (heap_exhausted) {
    // Failed again while ending: report directly and stop.
    exit_code = 203;
    fault_address = address;
    char line[64];
    WriteDescriptor(line, FormatReport(line));
    sys.exit_now(ProcessStatusOf(203));
    std::abort();
  }
  heap_exhausted = true;
  // Gives the reserve back so that the handlers run next have some heap to work with.
  std::free(heap_reserve);
  heap_reserve = nullptr;
  EndWithRuntimeError(203, address);
}

void HeapExhausted() {
  EndHeapExhausted(reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
}

// Catches a bad_alloc that did not pass through the new handler, such as the one for an invalid
// array size; other exceptions go on to the handler installed before.
void Terminate() {
  if (std::exception_ptr escaped = std::current_exception()) {
    try {
      std::rethrow_exception(escaped);
    } catch (const std::bad_alloc&) {
      EndHeapExhausted(reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
    } catch (...) {
    }
  }
  if (previous_terminate) previous_terminate();
  std::abort();
}

}  // namespace

EndHandler EndHandlerHead() {
  return handler_head;
}
void SetEndHandlerHead(EndHandler handler) {
  handler_head = handler;
}

std::uint16_t ExitCode() {
  return exit_code;
}
std::uintptr_t FaultAddress() {
  return fault_address;
}

void EndProgram(std::uint8_t code) {
  exit_code = code;
  fault_address = 0;
  FinishEnd();
}

void EndWithRuntimeError(std::uint16_t code, std::uintptr_t address) {
  exit_code = code;
  // A zero address is replaced by the caller's, since zero would suppress the report.
  fault_address =
      address != 0 ? address : reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
  FinishEnd();
}

void SetConsoleEndHooks(const ConsoleEndHooks& hooks) {
  console_hooks = hooks;
}

void SetStandardOutputWriter(OutputWriter writer) {
  output_writer = writer ? writer : WriteDescriptor;
}

void WriteStandardOutput(const char* bytes, std::size_t count) {
  if (!output_closed && count > 0) output_writer(bytes, count);
}

void CloseStandardOutput() {
  output_closed = true;
}
bool StandardOutputClosed() {
  return output_closed;
}

void InstallHeapExhaustionEnd() {
  constexpr std::size_t kReserveBytes = 64 * 1024;
  // Taken only once, and not again after exhaustion, when the reserve has been spent on purpose.
  if (heap_reserve == nullptr && !heap_exhausted) heap_reserve = std::malloc(kReserveBytes);
  std::set_new_handler(HeapExhausted);
  const std::terminate_handler previous = std::set_terminate(Terminate);
  // On a second call the previous handler is Terminate itself; saving it would make Terminate call
  // itself forever.
  if (previous != Terminate) previous_terminate = previous;
}

}  // namespace morvane

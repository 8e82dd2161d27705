#include "../end_host.h"

#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/end.h>

#include <cstdlib>

#include "fault_end.h"
#include "win32_calls.h"

namespace morvane {
namespace {

bool fault_taken = false;  // a second fault while ending is the system's to end

// Processor faults: the handler sends the faulting thread on to
// EndWithRuntimeError in a fresh frame, with the code and the fault address as
// its arguments, so the end runs as for any run-time error.
LONG CALLBACK OnProcessorFault(EXCEPTION_POINTERS* pointers) {
  std::uint16_t code = 0;
  switch (pointers->ExceptionRecord->ExceptionCode) {
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
      code = 200;
      break;
    case EXCEPTION_ACCESS_VIOLATION:
      code = 216;
      break;
    default:
      return EXCEPTION_CONTINUE_SEARCH;
  }
  if (fault_taken) return EXCEPTION_CONTINUE_SEARCH;
  fault_taken = true;
  CONTEXT* context = pointers->ContextRecord;
  const auto address =
      reinterpret_cast<std::uintptr_t>(pointers->ExceptionRecord->ExceptionAddress);
  context->Rcx = code;
  context->Rdx = address != 0 ? address : 1;
  context->Rsp = ((context->Rsp - 512) & ~DWORD64{15}) - 8;
  context->Rip = reinterpret_cast<DWORD64>(&EndWithRuntimeError);
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

void InstallProcessorFaultEnd() {
  static void* const handler = win32.AddVectoredExceptionHandler(0, OnProcessorFault);
  static_cast<void>(handler);
}

void HostWriteStandardOutput(const char* bytes, std::size_t count) {
  WriteAll(HandleToInt(win32.GetStdHandle(STD_OUTPUT_HANDLE)), bytes, count);
}

int HostExitStatus(std::uint16_t code) {
  return code;  // Windows keeps 32 bits
}

void HostExitNow(int status) {
  win32.ExitProcess(static_cast<UINT>(status));
  std::abort();  // returns only when a test replaced the entry
}

void HostExitProcess(int status) {
  win32.exit_process(status);
  std::abort();  // returns only when a test replaced the entry
}

}  // namespace morvane

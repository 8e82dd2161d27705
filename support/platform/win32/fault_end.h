#pragma once
// Processor faults as run-time errors: an access violation is run-time error
// 216, a division by zero 200 (integer or floating point), each with the
// faulting instruction's address; the end then runs as for any run-time error.

namespace morvane {

// Installs the vectored exception handler (once).
void InstallProcessorFaultEnd();

}  // namespace morvane

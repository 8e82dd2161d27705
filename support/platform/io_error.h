#pragma once
// The pending I/O error: one process-wide code in the DOS numbering. The first
// failing file or directory operation sets it; while it is set, further file and
// directory operations do nothing (closing still releases the descriptor); reading
// it with IoResult clears it. Host error numbers are mapped to it in one place.
#include <cstdint>

namespace morvane {

// DOS-numbered codes used across the system.
enum IoCode : std::uint16_t {
  kIoOk = 0,
  kIoFileNotFound = 2,
  kIoPathNotFound = 3,
  kIoTooManyOpenFiles = 4,
  kIoAccessDenied = 5,
  kIoNoMoreFiles = 18,
  kIoReadError = 100,
  kIoWriteError = 101,
  kIoFileNotAssigned = 102,
  kIoFileNotOpen = 103,
  kIoNotOpenForInput = 104,
  kIoNotOpenForOutput = 105,
  kIoInvalidNumericFormat = 106,
  kIoDeviceFailure = 162,
};

// Returns the pending code and clears it.
std::uint16_t IoResult();
// True while a code is pending (file and directory operations then do nothing).
bool IoErrorPending();
// Sets the code unless one is already pending (the first failure wins).
void SetIoError(std::uint16_t code);
// Maps a host errno value to the DOS numbering (the only such mapping).
std::uint16_t DosCodeFromErrno(int host_errno);

}  // namespace morvane

#pragma once
// The pending I/O error: one process-wide code in the DOS numbering. The first
// failing file or directory operation sets it; while it is set, further file and
// directory operations do nothing (closing still releases the descriptor); reading
// it with IoResult clears it. Host error numbers are mapped to it in one place.
#include <cstdint>
#include <string_view>

namespace morvane {

// DOS-numbered codes used across the system.
enum IoCode : std::uint16_t {
  kIoOk = 0,
  kIoFileNotFound = 2,
  kIoPathNotFound = 3,
  kIoTooManyOpenFiles = 4,
  kIoAccessDenied = 5,
  kIoInvalidHandle = 6,
  kIoInsufficientMemory = 8,
  kIoInvalidEnvironment = 10,
  kIoInvalidFormat = 11,
  kIoCurrentDirectory = 16,
  kIoNotSameDevice = 17,
  kIoNoMoreFiles = 18,
  kIoReadError = 100,
  kIoWriteError = 101,
  kIoFileNotAssigned = 102,
  kIoFileNotOpen = 103,
  kIoNotOpenForInput = 104,
  kIoNotOpenForOutput = 105,
  kIoInvalidNumericFormat = 106,
  kIoWriteProtected = 150,
  kIoDriveNotReady = 152,
  kIoSeekError = 156,
  kIoDeviceFailure = 162,
};

// Returns the pending code and clears it.
std::uint16_t IoResult();
// True while a code is pending (file and directory operations then do nothing).
bool IoErrorPending();
// Sets the code unless one is already pending (the first failure wins); 0 is ignored.
void SetIoError(std::uint16_t code);

// What kind of operation failed, where that changes the code: a failed data
// transfer is a read error (100) or a write error (101); a missing directory
// for a directory operation is "path not found" (3).
enum class IoOperation : std::uint8_t { kGeneral, kRead, kWrite, kDirectory };

// POSIX: maps a host errno value to the DOS numbering. This and DosCodeForName
// are the only such mapping of the POSIX build; the Windows build maps
// GetLastError's codes in its own layer (19 to 31 become 150 to 162, a sharing
// violation 5) and has neither.
std::uint16_t DosCodeFromErrno(int host_errno, IoOperation operation = IoOperation::kGeneral);
// For a failed operation on a named entry (host path): a missing entry is "file
// not found" (2) when its directory exists, else "path not found" (3).
std::uint16_t DosCodeForName(int host_errno, std::string_view host_path);

}  // namespace morvane

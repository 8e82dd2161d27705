#include <morvane/support/platform/io_error.h>

#include "win32_calls.h"
#include "win32_error.h"

namespace morvane {
std::uint16_t DosCodeFromWin32Error(unsigned long error, IoOperation operation) {
  if (error == ERROR_SUCCESS) return kIoOk;
  // The critical errors keep their own numbers whatever failed.
  if (error >= ERROR_WRITE_PROTECT && error <= ERROR_GEN_FAILURE)
    return static_cast<std::uint16_t>(error - ERROR_WRITE_PROTECT + kIoWriteProtected);
  switch (operation) {
    case IoOperation::kRead:
      return error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_HANDLE
                 ? std::uint16_t{kIoNotOpenForInput}
                 : std::uint16_t{kIoReadError};
    case IoOperation::kWrite:
      return error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_HANDLE
                 ? std::uint16_t{kIoNotOpenForOutput}
                 : std::uint16_t{kIoWriteError};
    case IoOperation::kDirectory:
      if (error == ERROR_FILE_NOT_FOUND) return kIoPathNotFound;
      break;
    case IoOperation::kGeneral:
      break;
  }
  if (error <= ERROR_NO_MORE_FILES) return static_cast<std::uint16_t>(error);
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_DIR_NOT_EMPTY:
    case ERROR_BUSY:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_DELETE_PENDING:
    case ERROR_CANNOT_MAKE:
      return kIoAccessDenied;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return kIoPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kIoTooManyOpenFiles;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_COMMITMENT_LIMIT:
      return kIoInsufficientMemory;
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
      return kIoInvalidFormat;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return kIoWriteError;
    case ERROR_HANDLE_EOF:
      return kIoReadError;
    case ERROR_NEGATIVE_SEEK:
    case ERROR_SEEK_ON_DEVICE:
      return kIoSeekError;
    default:
      return kIoDeviceFailure;
  }
}

std::uint16_t LastDosCode(IoOperation operation) {
  return DosCodeFromWin32Error(win32.GetLastError(), operation);
}

}  // namespace morvane

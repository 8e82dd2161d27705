#include <morvane/support/platform/io_error.h>

#include <cerrno>
#include <string>

#include "win32_calls.h"
#include "win32_error.h"

namespace morvane {
namespace {

std::uint16_t pending_code = 0;

}  // namespace

std::uint16_t IoResult() {
  const std::uint16_t code = pending_code;
  pending_code = 0;
  return code;
}

bool IoErrorPending() {
  return pending_code != 0;
}

void SetIoError(std::uint16_t code) {
  if (pending_code == 0) pending_code = code;
}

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

// The C run-time's errno values, for the few places that meet them (the
// standard library's own file operations).
std::uint16_t DosCodeFromErrno(int host_errno, IoOperation operation) {
  if (host_errno == 0) return kIoOk;
  if (operation == IoOperation::kRead)
    return host_errno == EBADF ? kIoNotOpenForInput : kIoReadError;
  if (operation == IoOperation::kWrite)
    return host_errno == EBADF ? kIoNotOpenForOutput : kIoWriteError;
  switch (host_errno) {
    case ENOENT:
      return operation == IoOperation::kDirectory ? kIoPathNotFound : kIoFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return kIoPathNotFound;
    case EMFILE:
    case ENFILE:
      return kIoTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case EBUSY:
      return kIoAccessDenied;
    case EBADF:
      return kIoInvalidHandle;
    case ENOMEM:
      return kIoInsufficientMemory;
    case E2BIG:
      return kIoInvalidEnvironment;
    case ENOEXEC:
      return kIoInvalidFormat;
    case EXDEV:
      return kIoNotSameDevice;
    case ENOSPC:
    case EFBIG:
      return kIoWriteError;
    case EROFS:
      return kIoWriteProtected;
    case ENXIO:
    case ENODEV:
      return kIoDriveNotReady;
    case ESPIPE:
      return kIoSeekError;
    default:
      return kIoDeviceFailure;
  }
}

// Windows itself tells a missing entry (2) from a missing directory above it (3);
// the code of the last error is what this maps.
std::uint16_t DosCodeForName(int host_errno, std::string_view) {
  return DosCodeFromErrno(host_errno);
}

}  // namespace morvane

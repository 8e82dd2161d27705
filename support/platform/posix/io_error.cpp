#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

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

std::uint16_t DosCodeFromErrno(int host_errno, IoOperation operation) {
  if (host_errno == 0) return kIoOk;
  // A failed transfer is reported as such, whatever the host's reason; only a
  // file not open for that direction and a write-protected medium keep their own.
  if (operation == IoOperation::kRead)
    return host_errno == EBADF ? kIoNotOpenForInput : kIoReadError;
  if (operation == IoOperation::kWrite) {
    if (host_errno == EBADF) return kIoNotOpenForOutput;
    return host_errno == EROFS ? kIoWriteProtected : kIoWriteError;
  }
  switch (host_errno) {
    case ENOENT:
      return operation == IoOperation::kDirectory ? kIoPathNotFound : kIoFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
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
    case ETXTBSY:
    case EWOULDBLOCK:  // a lock held by another open file: Windows' sharing violation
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
    case EDQUOT:
    case EFBIG:
      return kIoWriteError;
    case EIO:
      return kIoDeviceFailure;
    case EROFS:
      return kIoWriteProtected;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return kIoDriveNotReady;
    case ESPIPE:
      return kIoSeekError;
    default:
      return kIoDeviceFailure;
  }
}

std::uint16_t DosCodeForName(int host_errno, std::string_view host_path) {
  const std::uint16_t code = DosCodeFromErrno(host_errno);
  if (code != kIoFileNotFound) return code;
  // Windows tells a missing entry from a missing directory above it.
  std::string directory(host_path);
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  const std::size_t slash = directory.rfind('/');
  if (slash == std::string::npos) return kIoFileNotFound;  // in the current directory
  directory.resize(slash == 0 ? 1 : slash);
  struct stat status {};
  if (sys.stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return kIoFileNotFound;
  return kIoPathNotFound;
}

}  // namespace morvane

#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/keyed_table.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace morvane {
namespace {

struct ErrnoCode {
  int host_errno;
  std::uint16_t code;
};

// Host errors in the DOS numbering, other than in a transfer; any other is a
// device failure.
// clang-format off
constexpr ErrnoCode kErrnoCodes[] = {
    {ENOENT, kIoFileNotFound},          // in a directory operation, path not found
    {ENOTDIR, kIoPathNotFound},
    {ENAMETOOLONG, kIoPathNotFound},
    {ELOOP, kIoPathNotFound},
    {EMFILE, kIoTooManyOpenFiles},
    {ENFILE, kIoTooManyOpenFiles},
    {EACCES, kIoAccessDenied},
    {EPERM, kIoAccessDenied},
    {EISDIR, kIoAccessDenied},
    {EEXIST, kIoAccessDenied},
    {ENOTEMPTY, kIoAccessDenied},
    {EBUSY, kIoAccessDenied},
    {ETXTBSY, kIoAccessDenied},
    // A lock held by another open file: Windows' sharing violation.
    {EWOULDBLOCK, kIoAccessDenied},
    {EBADF, kIoInvalidHandle},
    {ENOMEM, kIoInsufficientMemory},
    {E2BIG, kIoInvalidEnvironment},
    {ENOEXEC, kIoInvalidFormat},
    {EXDEV, kIoNotSameDevice},
    {ENOSPC, kIoWriteError},
    {EDQUOT, kIoWriteError},
    {EFBIG, kIoWriteError},
    {EIO, kIoDeviceFailure},
    {EROFS, kIoWriteProtected},
    {ENXIO, kIoDriveNotReady},
    {ENODEV, kIoDriveNotReady},
    {ENOMEDIUM, kIoDriveNotReady},
    {ESPIPE, kIoSeekError},
};
// clang-format on
static_assert(KeysAreUnique(kErrnoCodes, &ErrnoCode::host_errno), "one code per errno value");

}  // namespace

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
  if (host_errno == ENOENT && operation == IoOperation::kDirectory) return kIoPathNotFound;
  const ErrnoCode* row = FindRow(kErrnoCodes, &ErrnoCode::host_errno, host_errno);
  return row ? row->code : std::uint16_t{kIoDeviceFailure};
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

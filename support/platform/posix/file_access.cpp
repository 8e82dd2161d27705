/*
 * Opens named files under a lock, closes them and reads them in full. OpenWithLock turns the name
 * into a host path, leaves opening and locking to OpenAndLock, and maps the step where that
 * stopped to a DOS code; ReadFully only hands back the errno for its caller to translate. The open
 * mode is one value for the whole process, so a change affects later opens and not descriptors
 * already open.
 */
#include "file_access.h"

#include <fcntl.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/system_calls.h>

#include <cerrno>
#include <optional>
#include <string>

#include "locked_open.h"

namespace morvane {
namespace {

std::uint8_t file_open_mode = kOpenReadWriteExclusive;

}  // namespace

std::uint8_t FileOpenMode() {
  return file_open_mode;
}
void SetFileOpenMode(std::uint8_t mode) {
  file_open_mode = mode;
}

int OpenWithLock(std::string_view name, int flags, bool exclusive, bool empty_it) {
  const std::optional<std::string> host = HostPathFromName(name);
  if (!host) {
    SetIoError(kIoPathNotFound);
    return -1;
  }
  // Windows refuses a directory at once (Linux would fail at the first read).
  const LockedOpen opened =
      OpenAndLock(host->c_str(), flags, exclusive, WantedFiles::kAllButDirectories);
  switch (opened.step) {
    case LockedOpenStep::kDone:
      break;
    case LockedOpenStep::kOpenFailed:
      // Only a failed open consults the path: ENOENT becomes file not found or path not found,
      // depending on whether the parent directory exists.
      SetIoError(DosCodeForName(opened.error, *host));
      return -1;
    case LockedOpenStep::kStatusFailed:
      SetIoError(DosCodeFromErrno(opened.error));
      return -1;
    case LockedOpenStep::kRefused:
      SetIoError(kIoAccessDenied);
      return -1;
  }
  // Emptied only once the lock is held, so a refused file keeps its contents.
  if (empty_it && S_ISREG(opened.status.st_mode) && sys.ftruncate(opened.descriptor, 0) != 0) {
    // The code is taken from errno before the close, which may overwrite it.
    SetIoError(DosCodeFromErrno(errno, IoOperation::kWrite));
    sys.close(opened.descriptor);
    return -1;
  }
  return opened.descriptor;
}

// A failed close still releases the descriptor (Linux does not retry it).
void CloseDescriptor(int& descriptor, bool report) {
  if (sys.close(descriptor) != 0 && errno != EINTR && report)
    SetIoError(DosCodeFromErrno(errno, IoOperation::kWrite));
  descriptor = -1;
}

// at_end is set but never cleared, so the caller must initialise it. With 60 bytes left and count
// 100, the first read gives 60 and the second 0, which sets at_end; with exactly 100 left it stays
// unset.
std::size_t ReadFully(int descriptor, char* buffer, std::size_t count, bool& at_end, int& error) {
  std::size_t got = 0;
  error = 0;
  while (got < count) {
    const ssize_t n = sys.read(descriptor, buffer + got, count - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n == 0) {
      at_end = true;
      break;
    } else if (errno != EINTR) {
      error = errno;
      break;
    }
  }
  return got;
}

}  // namespace morvane

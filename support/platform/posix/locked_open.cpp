/*
 * Opens a file, checks its kind and locks it without waiting, recording in step how far it got.
 * The kind is read from the open descriptor, not the path, so the file checked is the one locked.
 * The caller owns the descriptor only at kDone.
 */
#include "locked_open.h"

#include <fcntl.h>
#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/file.h>

#include <cerrno>

namespace morvane {

LockedOpen OpenAndLock(const char* host_path, int flags, bool exclusive, WantedFiles wanted) {
  LockedOpen result;
  const int descriptor = OpenRetrying(host_path, flags | O_NOCTTY, 0666);
  if (descriptor < 0) {
    result.error = errno;
    return result;
  }
  // The errno arrives as an argument, read before the close can change it.
  const auto fail = [&](LockedOpenStep step, int error) {
    sys.close(descriptor);
    result.step = step;
    result.error = error;
    return result;
  };
  if (sys.fstat(descriptor, &result.status) != 0) return fail(LockedOpenStep::kStatusFailed, errno);
  const bool unwanted = wanted == WantedFiles::kRegularOnly ? !S_ISREG(result.status.st_mode)
                                                            : S_ISDIR(result.status.st_mode);
  if (unwanted) return fail(LockedOpenStep::kRefused, 0);
  int locked;
  do {
    locked = sys.flock(descriptor, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  // The error tells the two refusals apart: EWOULDBLOCK for a held lock, 0 for an unwanted kind.
  if (locked != 0 && errno == EWOULDBLOCK) return fail(LockedOpenStep::kRefused, EWOULDBLOCK);
  result.descriptor = descriptor;
  result.step = LockedOpenStep::kDone;
  return result;
}

}  // namespace morvane

#include <fcntl.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/removal_lock.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "locked_open.h"

namespace morvane {
namespace {

// The innermost lock this process holds for a removal, so that an erase inside
// DeleteFileForced does not meet the lock its caller took.
const RemovalLock* innermost = nullptr;

bool HeldHere(const struct stat& status) {
  for (const RemovalLock* lock = innermost; lock != nullptr; lock = lock->outer) {
    if (lock->device == static_cast<std::uint64_t>(status.st_dev) &&
        lock->inode == static_cast<std::uint64_t>(status.st_ino))
      return true;
  }
  return false;
}

}  // namespace

RemovalLock::~RemovalLock() {
  if (descriptor < 0) return;
  sys.close(descriptor);  // also releases the lock
  // Locks end in the reverse order of their taking, as scopes do.
  if (innermost == this) innermost = outer;
}

bool LockForRemoval(std::string_view name, RemovalLock& lock) {
  if (IoErrorPending()) return false;
  const std::optional<std::string> host = HostPathFromName(name);
  struct stat named {};
  if (!host || host->empty() || host->find('\0') != std::string::npos ||
      sys.lstat(host->c_str(), &named) != 0 ||
      !(S_ISREG(named.st_mode) || S_ISFIFO(named.st_mode)) || HeldHere(named))
    return true;
  // Locked exclusively, as a Windows deletion needs the file shared by all.
  const LockedOpen opened = OpenAndLock(host->c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW, true,
                                        WantedFiles::kAllButDirectories);
  if (opened.step == LockedOpenStep::kRefused && opened.error == EWOULDBLOCK) {
    SetIoError(kIoAccessDenied);
    return false;
  }
  // Not opened for the check (no read permission, gone meanwhile): not refused.
  if (opened.step != LockedOpenStep::kDone) return true;
  lock.descriptor = opened.descriptor;
  lock.device = static_cast<std::uint64_t>(opened.status.st_dev);
  lock.inode = static_cast<std::uint64_t>(opened.status.st_ino);
  lock.outer = innermost;
  innermost = &lock;
  return true;
}

}  // namespace morvane

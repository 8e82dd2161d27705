#include <fcntl.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/removal_lock.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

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
  int descriptor;
  do {
    descriptor =
        sys.open(host->c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return true;
  int locked;
  do {
    locked = sys.flock(descriptor, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const bool held_elsewhere = errno == EWOULDBLOCK;
    sys.close(descriptor);
    // A file system without locks (ENOLCK, EOPNOTSUPP) cannot tell: not refused.
    if (!held_elsewhere) return true;
    SetIoError(kIoAccessDenied);
    return false;
  }
  struct stat opened {};
  if (sys.fstat(descriptor, &opened) != 0) opened = named;
  lock.descriptor = descriptor;
  lock.device = static_cast<std::uint64_t>(opened.st_dev);
  lock.inode = static_cast<std::uint64_t>(opened.st_ino);
  lock.outer = innermost;
  innermost = &lock;
  return true;
}

}  // namespace morvane

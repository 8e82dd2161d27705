#pragma once
// Removing or renaming a file another program holds. Windows refuses to delete or
// rename a file that is open without delete sharing; here the sharing modes are
// flock locks, so a file another program holds with a lock, in any mode, is
// refused (5). The check takes an exclusive lock itself, without waiting, and
// holds it across the removal. Programs that take no lock are not seen.
#include <cstdint>
#include <string_view>

namespace morvane {

struct RemovalLock {
  int descriptor = -1;  // the file, locked; -1 when no lock was taken
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  const RemovalLock* outer = nullptr;  // the lock this process took before it

  RemovalLock() = default;
  ~RemovalLock();  // releases the lock
  RemovalLock(const RemovalLock&) = delete;
  RemovalLock& operator=(const RemovalLock&) = delete;
};

// Locks the named file for its removal or renaming. False, with 5 pending, when
// another program holds a lock on it. A file that cannot be opened for the check
// (missing, no read permission), a symbolic link (the link itself is removed), a
// directory or a device is not checked: true without a lock, and the removal
// meets whatever it meets. A FIFO is opened without waiting for a writer. A file
// this process has already locked for its removal counts as its own. Does nothing
// and answers false while an I/O error is pending.
bool LockForRemoval(std::string_view name, RemovalLock& lock);

}  // namespace morvane

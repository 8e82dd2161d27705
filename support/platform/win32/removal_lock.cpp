#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/removal_lock.h>

namespace morvane {

// Windows itself refuses to delete or rename a file another program holds open
// without delete sharing (a sharing violation, 5): no lock of this program's
// own is needed, and none is taken.
RemovalLock::~RemovalLock() = default;

bool LockForRemoval(std::string_view, RemovalLock&) {
  return !IoErrorPending();
}

}  // namespace morvane

/*
 * Hints to the kernel that an open file will be read sequentially; a refused hint is ignored.
 */
#include <fcntl.h>
#include <morvane/support/platform/advice.h>
#include <morvane/support/platform/system_calls.h>

namespace morvane {

void AdviseSequential(BinaryFile& file) {
  if (file.descriptor < 0) return;
  (void)sys.posix_fadvise(file.descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
}

}  // namespace morvane

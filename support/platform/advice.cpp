/*
 * Tells the kernel that an open file will be read front to back; the result is dropped, since this
 * is only a hint.
 */
#include <fcntl.h>
#include <morvane/support/platform/advice.h>

namespace morvane {

void AdviseSequential(BinaryFile& file) {
  if (file.descriptor < 0) return;
  (void)posix_fadvise(file.descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
}

}  // namespace morvane

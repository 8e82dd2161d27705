#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/system_calls.h>

#include <cerrno>

namespace morvane {

int WriteAll(int descriptor, const void* bytes, std::size_t count) {
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t written = sys.write(descriptor, next, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    next += written;
    count -= static_cast<std::size_t>(written);
  }
  return 0;
}

void ReleaseDescriptor(int& descriptor) {
  if (descriptor > 2) {
    const int saved_errno = errno;
    sys.close(descriptor);  // Linux frees the descriptor even when close fails
    errno = saved_errno;
  }
  descriptor = -1;
}

}  // namespace morvane

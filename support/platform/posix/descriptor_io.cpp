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
      if (errno == EAGAIN) {  // someone made the descriptor non-blocking: wait until it takes more
        pollfd writable{descriptor, POLLOUT, 0};
        sys.poll(&writable, 1, 1000);
        continue;
      }
      return errno;
    }
    next += written;
    count -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace morvane

/*
 * Wraps write, open and close so that callers see neither signal interruptions nor partial writes,
 * and so that releasing a descriptor leaves errno as it was.
 */
#include <fcntl.h>
#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/system_calls.h>

#include <cerrno>

namespace morvane {

int WriteAll(int descriptor, const void* bytes, std::size_t count, std::size_t& written) {
  const char* next = static_cast<const char*>(bytes);
  written = 0;
  while (written < count) {
    const ssize_t n = sys.write(descriptor, next + written, count - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {  // someone made the descriptor non-blocking: wait until it takes more
        pollfd writable{descriptor, POLLOUT, 0};
        // The wait ends after a second at the latest, and the write is then tried again whatever
        // poll returned.
        sys.poll(&writable, 1, 1000);
        continue;
      }
      // The written count keeps the bytes accepted before the failure.
      return errno;
    }
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

int WriteAll(int descriptor, const void* bytes, std::size_t count) {
  std::size_t written = 0;
  return WriteAll(descriptor, bytes, count, written);
}

int OpenRetrying(const char* host_path, int flags, unsigned mode) {
  int descriptor;
  do {
    descriptor = sys.open(host_path, flags | O_CLOEXEC, static_cast<mode_t>(mode));
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

void ReleaseDescriptor(int& descriptor) {
  // Descriptors 0 to 2 are the standard streams and stay open; the holder merely forgets them.
  if (descriptor > 2) {
    const int saved_errno = errno;
    sys.close(descriptor);  // Linux frees the descriptor even when close fails
    errno = saved_errno;
  }
  descriptor = -1;
}

}  // namespace morvane

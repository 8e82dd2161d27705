/*
 * Writes whole blocks to a Windows handle kept as an int, and closes such handles.
 */
#include <morvane/support/platform/descriptor_io.h>

#include <algorithm>

#include "win32_calls.h"

namespace morvane {

namespace {

// WriteFile takes a 32-bit count.
constexpr std::size_t kLargestWrite = 1u << 30;

}  // namespace

int WriteAll(int descriptor, const void* bytes, std::size_t count, std::size_t& written) {
  const char* next = static_cast<const char*>(bytes);
  written = 0;
  while (written < count) {
    // Larger blocks go out in pieces: 3 GiB takes at least three calls.
    const DWORD wanted = static_cast<DWORD>(std::min(count - written, kLargestWrite));
    DWORD done = 0;
    if (!win32.WriteFile(IntToHandle(descriptor), next + written, wanted, &done, nullptr)) {
      const DWORD error = win32.GetLastError();
      // 0 means success to the caller, so a failure without a code needs one.
      return error != ERROR_SUCCESS ? static_cast<int>(error) : ERROR_WRITE_FAULT;
    }
    // Without progress the loop would never end.
    if (done == 0) return ERROR_WRITE_FAULT;
    written += done;
  }
  return 0;
}

int WriteAll(int descriptor, const void* bytes, std::size_t count) {
  std::size_t written = 0;
  return WriteAll(descriptor, bytes, count, written);
}

void ReleaseDescriptor(int& descriptor) {
  if (descriptor != -1) win32.CloseHandle(IntToHandle(descriptor));
  // A second release then does nothing.
  descriptor = -1;
}

}  // namespace morvane

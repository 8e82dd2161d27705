#include <morvane/support/platform/disk.h>

#include <limits>

#include "win32_calls.h"

namespace morvane {
namespace {

std::int64_t WithinInt64(ULONGLONG bytes) {
  constexpr auto kLargest = static_cast<ULONGLONG>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(bytes > kLargest ? kLargest : bytes);
}

}  // namespace

// The drive of the current directory (a null root names it).
std::int64_t DiskFreeBytes() {
  ULARGE_INTEGER available{};
  if (!win32.GetDiskFreeSpaceExW(nullptr, &available, nullptr, nullptr)) return -1;
  return WithinInt64(available.QuadPart);  // what this user may still fill, quotas counted
}

std::int64_t DiskTotalBytes() {
  ULARGE_INTEGER total{};
  if (!win32.GetDiskFreeSpaceExW(nullptr, nullptr, &total, nullptr)) return -1;
  return WithinInt64(total.QuadPart);
}

}  // namespace morvane

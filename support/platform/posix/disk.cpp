#include <morvane/support/platform/disk.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/statvfs.h>

#include <cstdint>
#include <limits>

namespace morvane {
namespace {

// blocks * block size, kept within INT64_MAX.
std::int64_t Bytes(unsigned long long blocks, unsigned long long block_size) {
  unsigned long long bytes = 0;
  if (__builtin_mul_overflow(blocks, block_size, &bytes) ||
      bytes > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max()))
    return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(bytes);
}

// The file system of the current directory: the drive the user is on.
bool QueryCurrentFileSystem(struct statvfs& figures) {
  return sys.statvfs(".", &figures) == 0;
}

}  // namespace

std::int64_t DiskFreeBytes() {
  struct statvfs figures {};
  if (!QueryCurrentFileSystem(figures)) return -1;
  return Bytes(figures.f_bavail, figures.f_frsize);
}

std::int64_t DiskTotalBytes() {
  struct statvfs figures {};
  if (!QueryCurrentFileSystem(figures)) return -1;
  return Bytes(figures.f_blocks, figures.f_frsize);
}

}  // namespace morvane

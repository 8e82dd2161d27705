#pragma once
// Disk figures of the file system that holds the current directory (the current
// drive), with a test seam so that callers' arithmetic can be tried with any
// byte counts.
#include <cstdint>

namespace morvane {

// Bytes available to the user (statvfs f_bavail, as `df` shows under "Avail"),
// and the size of the file system (f_blocks), each -1 when the query fails and
// at most INT64_MAX.
std::int64_t DiskFreeBytes();
std::int64_t DiskTotalBytes();

struct DiskSeam {
  std::int64_t (*free_bytes)() = nullptr;
  std::int64_t (*total_bytes)() = nullptr;
};
// Replaces the queries (a null member keeps the host query); returns the
// previous seam.
DiskSeam SetDiskSeam(const DiskSeam& seam);

}  // namespace morvane

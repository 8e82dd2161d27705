#pragma once
// Disk figures of the file system that holds the current directory (the current
// drive), read through the system table's statvfs (which tests replace to try
// callers' arithmetic with any byte counts).
#include <cstdint>

namespace morvane {

// Bytes available to the user (statvfs f_bavail, as `df` shows under "Avail"),
// and the size of the file system (f_blocks), each -1 when the query fails and
// at most INT64_MAX.
std::int64_t DiskFreeBytes();
std::int64_t DiskTotalBytes();

}  // namespace morvane

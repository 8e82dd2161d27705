#pragma once
// Whole transfers on host descriptors, the one home of the loops that retry
// after signals and partial writes.
#include <cstddef>

namespace morvane {

// Writes all count bytes, retrying after signals and partial writes, and waiting
// while a non-blocking descriptor takes no more. Returns 0,
// or the errno of the failure (what was written before it stays written).
int WriteAll(int descriptor, const void* bytes, std::size_t count);
// The same, telling also how many bytes were written (all of them on success).
int WriteAll(int descriptor, const void* bytes, std::size_t count, std::size_t& written);

// Opens a host path (flags as for open, O_CLOEXEC added), retrying after
// signals. Returns the descriptor, or -1 with errno.
int OpenRetrying(const char* host_path, int flags, unsigned mode = 0);

// The release of a handle's destructor: closes the descriptor unless it is -1 or
// one of the standard descriptors 0 to 2, which the process keeps to its end;
// sets it to -1. Reports nothing and leaves errno as it was.
void ReleaseDescriptor(int& descriptor);

}  // namespace morvane

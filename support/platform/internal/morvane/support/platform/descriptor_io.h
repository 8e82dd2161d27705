#pragma once
// Whole transfers on host descriptors, the one home of the loops that retry
// after signals and partial writes. On Windows a descriptor is a handle kept as
// the platform's int, the writes go in pieces of at most 1 GiB, and errors are
// Win32 error codes.
#include <cstddef>

namespace morvane {

// Writes all count bytes, retrying after signals and partial writes, and waiting
// while a non-blocking descriptor takes no more. Returns 0, or the errno of the
// failure (what was written before it stays written; Windows: the Win32 error,
// ERROR_WRITE_FAULT for a write that took nothing).
int WriteAll(int descriptor, const void* bytes, std::size_t count);
// The same, telling also how many bytes were written (all of them on success).
int WriteAll(int descriptor, const void* bytes, std::size_t count, std::size_t& written);

// POSIX: opens a host path (flags as for open, O_CLOEXEC added), retrying after
// signals. Returns the descriptor, or -1 with errno.
int OpenRetrying(const char* host_path, int flags, unsigned mode = 0);

// The release of a handle's destructor: closes the descriptor unless it is -1 or
// one of the standard descriptors 0 to 2, which the process keeps to its end
// (Windows: unless -1); sets it to -1. Reports nothing and leaves errno as it was.
void ReleaseDescriptor(int& descriptor);

}  // namespace morvane

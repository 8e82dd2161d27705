#pragma once
// Whole transfers on host descriptors, the one home of the loops that retry
// after signals and partial writes.
#include <cstddef>

namespace morvane {

// Writes all count bytes, retrying after signals and partial writes, and waiting
// while a non-blocking descriptor takes no more. Returns 0,
// or the errno of the failure (what was written before it stays written).
int WriteAll(int descriptor, const void* bytes, std::size_t count);

}  // namespace morvane

#pragma once
// Heap figures. The host heap grows on demand, so "free" means what the memory
// manager already holds and could hand out without asking the system for more.
#include <cstdint>

namespace morvane {

// Free bytes inside the allocator's heap: mallinfo2's fordblks (free chunks in
// the main arena and its free lists), at most INT64_MAX.
std::int64_t HeapFreeBytes();

struct HeapSeam {
  std::int64_t (*free_bytes)() = nullptr;
};
// Replaces the figures (a null member keeps the host figure); returns the
// previous seam.
HeapSeam SetHeapSeam(const HeapSeam& seam);

}  // namespace morvane

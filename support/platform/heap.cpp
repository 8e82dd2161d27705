#include "support/platform/heap.h"

#include <malloc.h>

#include <cstdint>
#include <limits>

namespace morvane {
namespace {

HeapSeam heap_seam;

std::int64_t HostHeapFreeBytes() {
  const struct mallinfo2 figures = mallinfo2();
  if (figures.fordblks > static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max()))
    return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(figures.fordblks);
}

}  // namespace

std::int64_t HeapFreeBytes() {
  return heap_seam.free_bytes ? heap_seam.free_bytes() : HostHeapFreeBytes();
}

HeapSeam SetHeapSeam(const HeapSeam& seam) {
  HeapSeam previous = heap_seam;
  heap_seam = seam;
  return previous;
}

}  // namespace morvane

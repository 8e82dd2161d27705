#include <morvane/support/platform/heap.h>

#include <algorithm>
#include <limits>

#include "win32_calls.h"

namespace morvane {
namespace {

HeapSeam heap_seam;

constexpr std::int64_t kUnlimited = std::numeric_limits<std::int64_t>::max();

std::int64_t Clamped(ULONGLONG bytes) {
  return bytes > static_cast<ULONGLONG>(kUnlimited) ? kUnlimited : static_cast<std::int64_t>(bytes);
}

// One walk over the process heap (no allocation: the figures are wanted when
// memory runs short).
struct HeapWalkFigures {
  ULONGLONG free_bytes = 0;
  ULONGLONG largest_free = 0;
  std::uintptr_t origin = 0;   // the lowest region's first byte
  std::uintptr_t pointer = 0;  // the end of the highest block in use
};

HeapWalkFigures WalkProcessHeap() {
  HeapWalkFigures figures;
  const HANDLE heap = win32.GetProcessHeap();
  if (heap == nullptr || !win32.HeapLock(heap)) return figures;
  PROCESS_HEAP_ENTRY entry{};
  entry.lpData = nullptr;
  while (win32.HeapWalk(heap, &entry)) {
    const auto start = reinterpret_cast<std::uintptr_t>(entry.lpData);
    if (entry.wFlags & PROCESS_HEAP_REGION) {
      if (figures.origin == 0 || start < figures.origin) figures.origin = start;
    } else if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
      figures.pointer = std::max<std::uintptr_t>(figures.pointer, start + entry.cbData);
    } else if ((entry.wFlags & PROCESS_HEAP_UNCOMMITTED_RANGE) == 0) {
      figures.free_bytes += entry.cbData;
      figures.largest_free = std::max<ULONGLONG>(figures.largest_free, entry.cbData);
    }
  }
  win32.HeapUnlock(heap);
  return figures;
}

std::int64_t HostFreeBytes() {
  return Clamped(WalkProcessHeap().free_bytes);
}

std::uintptr_t HostOrigin() {
  return WalkProcessHeap().origin;
}

std::uintptr_t HostPointer() {
  return WalkProcessHeap().pointer;
}

std::int64_t HostTotalFreeBytes() {
  const std::int64_t free_bytes = HostFreeBytes();
  const std::int64_t growth = HeapGrowthBytes();
  return free_bytes > kUnlimited - growth ? kUnlimited : free_bytes + growth;
}

std::int64_t HostLargestFreeBlock() {
  // A request larger than every free block gets fresh memory from the system.
  return std::max(Clamped(WalkProcessHeap().largest_free), HeapGrowthBytes());
}

}  // namespace

std::int64_t HeapGrowthBytes() {
  // The lower of the address space left to the process and the memory the
  // system could still commit.
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!win32.GlobalMemoryStatusEx(&status)) return 0;
  return Clamped(std::min(status.ullAvailVirtual, status.ullAvailPageFile));
}

std::int64_t HeapFreeBytes() {
  return heap_seam.free_bytes ? heap_seam.free_bytes() : HostFreeBytes();
}
std::uintptr_t HeapOrigin() {
  return heap_seam.origin ? heap_seam.origin() : HostOrigin();
}
std::uintptr_t HeapPointer() {
  return heap_seam.pointer ? heap_seam.pointer() : HostPointer();
}
std::int64_t HeapTotalFreeBytes() {
  return heap_seam.total_free_bytes ? heap_seam.total_free_bytes() : HostTotalFreeBytes();
}
std::int64_t HeapLargestFreeBlock() {
  return heap_seam.largest_free_block ? heap_seam.largest_free_block() : HostLargestFreeBlock();
}

HeapSeam SetHeapSeam(const HeapSeam& seam) {
  const HeapSeam previous = heap_seam;
  heap_seam = seam;
  return previous;
}

}  // namespace morvane

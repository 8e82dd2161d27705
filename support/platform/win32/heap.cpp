#include <morvane/support/platform/heap.h>

#include <algorithm>
#include <limits>

#include "win32_calls.h"

namespace morvane {
namespace {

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

}  // namespace

std::int64_t HeapFreeBytes() {
  return Clamped(WalkProcessHeap().free_bytes);
}

std::uintptr_t HeapOrigin() {
  return WalkProcessHeap().origin;
}

std::uintptr_t HeapPointer() {
  return WalkProcessHeap().pointer;
}

std::int64_t HeapTotalFreeBytes() {
  const std::int64_t free_bytes = HeapFreeBytes();
  const std::int64_t growth = HeapGrowthBytes();
  return free_bytes > kUnlimited - growth ? kUnlimited : free_bytes + growth;
}

std::int64_t HeapLargestFreeBlock() {
  // A request larger than every free block gets fresh memory from the system.
  return std::max(Clamped(WalkProcessHeap().largest_free), HeapGrowthBytes());
}

std::int64_t HeapGrowthBytes() {
  // The lower of the address space left to the process and the memory the
  // system could still commit.
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!win32.GlobalMemoryStatusEx(&status)) return 0;
  return Clamped(std::min(status.ullAvailVirtual, status.ullAvailPageFile));
}

}  // namespace morvane

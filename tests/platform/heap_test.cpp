// Heap figures: made of fixed readings through the system table, so that each
// figure is checked exactly; and a look at the live heap of this process.
#include <gtest/gtest.h>
#include <morvane/support/platform/heap.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "common/fixed_heap.h"

namespace morvane {
namespace {

using testing::FixedHeap;
using testing::HeapReadings;

constexpr std::int64_t kMiB = std::int64_t{1} << 20;
constexpr std::int64_t kUnlimited = std::numeric_limits<std::int64_t>::max();

// The default readings put the break at 0x10800000 with an arena of 0x800000, so the fallback
// gives 0x10000000, the same origin as start_brk does.
TEST(HeapFigures, OriginFromTheProcessStatusElseTheBreakLessTheArena) {
  HeapReadings readings;
  {
    FixedHeap heap(readings);
    EXPECT_EQ(HeapOrigin(), 0x10000000u);
  }
  readings.start_brk = 0;  // /proc/self/stat unreadable
  FixedHeap heap(readings);
  EXPECT_EQ(HeapOrigin(), 0x10800000u - 0x800000u);
}

// The top chunk is the free end of the heap, so the part in use stops at 0x10800000 - 0x1234 =
// 0x107FEDCC.
TEST(HeapFigures, PointerIsTheBreakLessTheTopChunk) {
  HeapReadings readings;
  readings.top_chunk = 0x1234;
  FixedHeap heap(readings);
  EXPECT_EQ(HeapPointer(), 0x10800000u - 0x1234u);
}

// Growth is the least of memory plus swap, the address space limit less VmSize and the data limit
// less VmData, and never below 0. In the first case 1000 + 24 kB make 1048576 bytes; in the last
// the limits leave 100000 and 150000 kB, so the 5 kB of memory decide. Where 1 << 30 kB is
// available, memory is too large to matter.
TEST(HeapFigures, GrowthIsTheLowestRoomLeft) {
  struct Case {
    const char* what;
    rlim_t address_space_limit;
    rlim_t data_limit;
    long mem_available_kb;
    long swap_free_kb;
    std::int64_t growth;
  } const cases[] = {
      {"memory and swap", RLIM_INFINITY, RLIM_INFINITY, 1000, 24, 1024 * 1024},
      {"no MemAvailable line, no limits", RLIM_INFINITY, RLIM_INFINITY, -1, 0, kUnlimited},
      {"address space 64 MiB above VmSize", 100000 * 1024 + 64 * kMiB, RLIM_INFINITY, 1 << 30, 0,
       64 * kMiB},
      {"data 3 MiB above VmData", RLIM_INFINITY, 50000 * 1024 + 3 * kMiB, 1 << 30, 0, 3 * kMiB},
      {"data limit below VmData", RLIM_INFINITY, 1024, 1 << 30, 0, 0},
      {"memory lower than both limits", 200000 * 1024, 200000 * 1024, 5, 0, 5 * 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeapReadings readings;
    readings.address_space_limit = c.address_space_limit;
    readings.data_limit = c.data_limit;
    readings.mem_available_kb = c.mem_available_kb;
    readings.swap_free_kb = c.swap_free_kb;
    FixedHeap heap(readings);
    EXPECT_EQ(HeapGrowthBytes(), c.growth);
  }
}

TEST(HeapFigures, FreeFiguresAddTheGrowthToWhatTheAllocatorHolds) {
  HeapReadings readings;
  readings.free_chunks = 5000;
  readings.top_chunk = 700;
  readings.mem_available_kb = 2;
  {
    FixedHeap heap(readings);
    EXPECT_EQ(HeapFreeBytes(), 5000);
    EXPECT_EQ(HeapTotalFreeBytes(), 5000 + 2048);
    // New memory from the break joins the top chunk, so the two count as one block of 2748 bytes.
    EXPECT_EQ(HeapLargestFreeBlock(), 700 + 2048);
  }
  readings.mem_available_kb = -1;  // unlimited growth: the sums saturate
  FixedHeap heap(readings);
  // Adding 5000 to the largest int64 value would overflow, which is undefined for signed numbers,
  // so the sum stops there.
  EXPECT_EQ(HeapTotalFreeBytes(), kUnlimited);
  EXPECT_EQ(HeapLargestFreeBlock(), kUnlimited);
}

TEST(HeapFigures, TheLiveHeapLiesBetweenOriginAndBreak) {
  std::vector<void*> blocks;
  // Blocks of 1000 bytes are far below the size at which glibc turns to mmap, so they make sure
  // the break heap exists before it is measured.
  for (int i = 0; i < 100; ++i) blocks.push_back(std::malloc(1000));  // from the main heap
  EXPECT_NE(HeapOrigin(), 0u);
  EXPECT_LE(HeapOrigin(), HeapPointer());
  EXPECT_LE(HeapPointer(), reinterpret_cast<std::uintptr_t>(sbrk(0)));
  EXPECT_GE(HeapFreeBytes(), 0);
  EXPECT_GE(HeapLargestFreeBlock(), 0);
  for (void* block : blocks) std::free(block);
}

}  // namespace
}  // namespace morvane

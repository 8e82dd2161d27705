#pragma once
// Heap figures. The host heap grows on demand, so "free" means what the memory
// manager already holds and could hand out without asking the system for more;
// what the system would still give the process is counted apart.
#include <cstdint>

namespace morvane {

// Free bytes inside the allocator's heap: mallinfo2's fordblks (free chunks in
// the main arena and its free lists), at most INT64_MAX.
std::int64_t HeapFreeBytes();

// Where the heap begins: the initial program break, where the allocator's main
// heap starts (start_brk of /proc/self/stat; when that cannot be read, the
// current break less the main heap's size, mallinfo2's arena).
std::uintptr_t HeapOrigin();
// The end of the used part of the heap: the current program break (sbrk(0))
// less the free chunk at its top that the allocator keeps (mallinfo2's keepcost).
std::uintptr_t HeapPointer();
// What the system would still give the process, the lowest of: the address-space
// limit less the address space in use (RLIMIT_AS, VmSize), the data limit less
// the data in use (RLIMIT_DATA, VmData), and the memory the system has available
// (MemAvailable and SwapFree of /proc/meminfo). Never negative.
std::int64_t HeapGrowthBytes();
// All the heap can still hand out: HeapFreeBytes() + HeapGrowthBytes().
std::int64_t HeapTotalFreeBytes();
// The largest single block the heap can still hand out: the free chunk at the
// top of the heap, which a larger request extends, + HeapGrowthBytes(). (The
// allocator does not tell the size of its largest free-list chunk.)
std::int64_t HeapLargestFreeBlock();
// Every figure comes from the system table (sbrk, mallinfo2, getrlimit, and
// the /proc files read through open and read), so tests fix them there.

}  // namespace morvane

// Heap figures of the host: where the heap lies, and how much the process could
// still get, also under an address-space limit.
#include <gtest/gtest.h>
#include <morvane/support/platform/heap.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace morvane {
namespace {

TEST(HeapFigures, OriginBelowThePointerAndFreeFiguresInOrder) {
  std::vector<void*> blocks;
  for (int i = 0; i < 100; ++i) blocks.push_back(std::malloc(1000));  // from the main heap
  EXPECT_NE(HeapOrigin(), 0u);
  EXPECT_LE(HeapOrigin(), HeapPointer());
  EXPECT_LE(HeapPointer(), reinterpret_cast<std::uintptr_t>(sbrk(0)));
  EXPECT_GE(HeapLargestFreeBlock(), 0);
  EXPECT_GE(HeapTotalFreeBytes(), HeapFreeBytes());
  EXPECT_GE(HeapTotalFreeBytes(), HeapGrowthBytes());
  EXPECT_GE(HeapLargestFreeBlock(), HeapGrowthBytes());
  for (void* block : blocks) std::free(block);
}

TEST(HeapFigures, GrowthStaysUnderAnAddressSpaceLimit) {
#ifdef MORVANE_SANITIZED
  GTEST_SKIP() << "the sanitizer reserves terabytes of address space; no limit can be set";
#else
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A limit 64 MiB above what is in use now.
    const std::int64_t before = HeapGrowthBytes();
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    const rlim_t in_use = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    limit.rlim_cur = in_use + (64u << 20);
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(10);
    const std::int64_t growth = HeapGrowthBytes();
    if (growth > (64 << 20) || growth < (60 << 20)) _exit(11);
    if (growth > before) _exit(12);
    if (HeapLargestFreeBlock() > (64 << 20) + HeapFreeBytes()) _exit(13);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

TEST(HeapFigures, TheSeamReplacesEachFigure) {
  const HeapSeam previous = SetHeapSeam(HeapSeam{
      .free_bytes = [] { return std::int64_t{1}; },
      .origin = [] { return std::uintptr_t{2}; },
      .pointer = [] { return std::uintptr_t{3}; },
      .total_free_bytes = [] { return std::int64_t{4}; },
      .largest_free_block = [] { return std::int64_t{5}; },
  });
  EXPECT_EQ(HeapFreeBytes(), 1);
  EXPECT_EQ(HeapOrigin(), 2u);
  EXPECT_EQ(HeapPointer(), 3u);
  EXPECT_EQ(HeapTotalFreeBytes(), 4);
  EXPECT_EQ(HeapLargestFreeBlock(), 5);
  SetHeapSeam(previous);
  EXPECT_NE(HeapOrigin(), 2u);
}

}  // namespace
}  // namespace morvane

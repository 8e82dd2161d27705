/*
 * Checks file mapping, disk and heap figures, and the clock. A mapped file is opened, mapped, read
 * and closed in that order, and ReadMappedView passes the bytes to a callback with the caller's
 * context. Where the system cannot be made to give a wanted answer, a test replaces the Win32Calls
 * entry behind it.
 */
#include <gtest/gtest.h>
#include <morvane/support/platform/clock.h>
#include <morvane/support/platform/disk.h>
#include <morvane/support/platform/heap.h>
#include <morvane/support/platform/mapping.h>

#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "common/temp_dir.h"
#include "win32_calls.h"

namespace morvane {
namespace {

using testing::TempDir;

struct ReadState {
  std::string bytes;
  bool fault = false;
};

// Appends, so the contents come out whole whether the view arrives in one piece or several.
void Collect(void* context, const std::uint8_t* bytes, std::size_t count) {
  auto* state = static_cast<ReadState*>(context);
  if (state->fault) {
    // What the memory manager raises when the storage behind a mapped page
    // fails: an in-page error at an address of the view.
    const ULONG_PTR details[2] = {0, reinterpret_cast<ULONG_PTR>(bytes + count / 2)};
    // The second detail is the failing address: for a piece of 5000 bytes it lies 2500 bytes in,
    // well inside the view.
    RaiseException(EXCEPTION_IN_PAGE_ERROR, 0, 2, details);
  }
  state->bytes.append(reinterpret_cast<const char*>(bytes), count);
}

TEST(Win32Mapping, ReadsTheWholeFile) {
  TempDir dir;
  const std::string contents(100000, 'm');
  MappedFile file;
  ASSERT_TRUE(OpenMappedFile(dir.Write("mapped.bin", contents), file));
  EXPECT_EQ(file.size, contents.size());
  ASSERT_TRUE(MapWholeFile(file));
  ReadState state;
  ReadMappedView(file, Collect, &state);
  EXPECT_EQ(state.bytes, contents);
  CloseMappedFile(file);
  EXPECT_EQ(file.descriptor, -1);
}

TEST(Win32Mapping, AnInPageErrorReleasesTheFileAndThrows) {
  TempDir dir;
  MappedFile file;
  ASSERT_TRUE(OpenMappedFile(dir.Write("failing.bin", std::string(5000, 'f')), file));
  ASSERT_TRUE(MapWholeFile(file));
  ReadState state;
  state.fault = true;
  EXPECT_THROW(ReadMappedView(file, Collect, &state), std::system_error);
  // ReadMappedView has released everything before throwing, so no CloseMappedFile follows.
  EXPECT_EQ(file.descriptor, -1);
  EXPECT_EQ(file.view, nullptr);
}

TEST(Win32Mapping, EmptyAndMissingFilesAreRefused) {
  TempDir dir;
  MappedFile file;
  EXPECT_FALSE(OpenMappedFile(dir.File("missing"), file));
  // An empty file opens, but Windows makes no mapping of length zero. The file is still open after
  // the refusal and has to be closed.
  ASSERT_TRUE(OpenMappedFile(dir.Write("empty", ""), file));
  EXPECT_FALSE(MapWholeFile(file));
  CloseMappedFile(file);
}

TEST(Win32Figures, DiskAndHeapFiguresAreConsistent) {
  EXPECT_GT(DiskTotalBytes(), 0);
  EXPECT_GE(DiskFreeBytes(), 0);
  EXPECT_LE(DiskFreeBytes(), DiskTotalBytes());
  // Blocks in use raise the heap pointer above its origin.
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int i = 0; i < 16; ++i) blocks.push_back(std::make_unique<char[]>(1000));
  EXPECT_GT(HeapOrigin(), 0u);
  EXPECT_GT(HeapPointer(), HeapOrigin());
  // Only the order of the figures is tested, since their values vary from run to run.
  EXPECT_GE(HeapTotalFreeBytes(), HeapFreeBytes());
  EXPECT_GE(HeapLargestFreeBlock(), 0);
  EXPECT_LE(HeapLargestFreeBlock(), HeapTotalFreeBytes());
}

TEST(Win32Figures, DiskFailureReadsAsMinusOne) {
  ScopedWin32Call<&Win32Calls::GetDiskFreeSpaceExW> failing(
      +[](LPCWSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER) -> BOOL { return FALSE; });
  // -1 keeps a failed query apart from a full disk, which has 0 bytes free.
  EXPECT_EQ(DiskFreeBytes(), -1);
  EXPECT_EQ(DiskTotalBytes(), -1);
}

TEST(Win32Clock, LocalTimeFromTheSystem) {
  ScopedWin32Call<&Win32Calls::GetLocalTime> fixed(+[](LPSYSTEMTIME time) {
    *time = SYSTEMTIME{2024, 2, 4, 29, 23, 59, 58, 999};  // Thursday
  });
  const ClockReading reading = LocalClock();
  EXPECT_EQ(reading.year, 2024);
  EXPECT_EQ(reading.month, 2);
  EXPECT_EQ(reading.day, 29);
  EXPECT_EQ(reading.weekday, 4);
  EXPECT_EQ(reading.hour, 23);
  EXPECT_EQ(reading.second, 58);
  // 999 ms become 99 by cutting off; rounding would give 100, which is no valid hundredth.
  EXPECT_EQ(reading.hundredths, 99);
}

}  // namespace
}  // namespace morvane

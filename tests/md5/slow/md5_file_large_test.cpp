// Md5OfFile on a sparse file over 4 GiB, and on files that shrink while they
// are mapped, in pieces of the mapping's size: seconds each.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <morvane/md5/md5.h>
#include <morvane/support/platform/mapping.h>
#include <morvane/support/platform/system_calls.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/temp_dir.h"
#include "md5/md5_file_checks.h"
#include "md5/reference_md5.h"

namespace morvane {
namespace {

using testing::ExpectIoErrorAfterReleasing;
using testing::RandomBytes;
using testing::ReferenceMd5;
using testing::TempDir;

TEST(Md5FileTest, ASparseFileOfMoreThanFourGibibytesIsDigestedWhole) {
  TempDir dir;
  struct statfs file_system {};
  ASSERT_EQ(statfs(dir.path().c_str(), &file_system), 0);
  if (file_system.f_type == TMPFS_MAGIC) {
    GTEST_SKIP() << "the temporary directory is on tmpfs, where reading the holes of a 4 GiB "
                    "sparse file through a mapping takes 4 GiB of memory; set TMPDIR elsewhere";
  }
  const std::string path = dir.File("sparse");
  const off_t size = (off_t{4} << 30) + 1000;  // a 32-bit size would read only 1000 bytes
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(ftruncate(descriptor, size), 0);
  // Marks at the start, across the 4 GiB line and at the end.
  const std::pair<off_t, const char*> marks[] = {
      {0, "start"}, {(off_t{4} << 30) - 3, "across"}, {size - 3, "end"}};
  for (const auto& [offset, text] : marks) {
    const auto length = static_cast<ssize_t>(std::strlen(text));
    ASSERT_EQ(pwrite(descriptor, text, static_cast<std::size_t>(length), offset), length);
  }

  ReferenceMd5 reference;
  std::vector<char> chunk(std::size_t{1} << 20);
  for (off_t offset = 0; offset < size;) {
    const ssize_t count = pread(descriptor, chunk.data(), chunk.size(), offset);
    ASSERT_GT(count, 0);
    reference.Update(chunk.data(), static_cast<std::size_t>(count));
    offset += count;
  }
  close(descriptor);
  EXPECT_EQ(Md5Text(Md5OfFile(path)), Md5Text(reference.Final()));
}

// The shrinking file: the seam cuts the file down right after it is mapped, so the
// read of the view meets pages past the new end.
std::string shrink_path;
off_t shrink_to = 0;
// Maps as the host does, then shrinks the file under the new mapping.
void* MapThenShrink(void* address, size_t length, int protection, int flags, int descriptor,
                    off_t offset) {
  void* view = mmap(address, length, protection, flags, descriptor, offset);
  if (view != MAP_FAILED) {
    EXPECT_EQ(truncate(shrink_path.c_str(), shrink_to), 0);
  }
  return view;
}

void SentinelHandler(int) {}

TEST(Md5FileTest, AFileThatShrinksWhileMappedThrowsAfterReleasingEverything) {
  TempDir dir;
  shrink_path = dir.File("shrinking");
  std::optional<ScopedSystemCall<&SystemCalls::mmap>> shrinking(MapThenShrink);
  struct sigaction sentinel {
  }, saved{};
  sentinel.sa_handler = SentinelHandler;
  sigemptyset(&sentinel.sa_mask);
  ASSERT_EQ(sigaction(SIGBUS, &sentinel, &saved), 0);

  // Cut to nothing, inside the first piece, and inside a later piece.
  for (const off_t keep : {off_t{0}, off_t{3 * 4096 + 5}, off_t{kMappedPieceBytes + 10}}) {
    SCOPED_TRACE(keep);
    dir.Write("shrinking", RandomBytes(2 * kMappedPieceBytes, 3));
    shrink_to = keep;
    ExpectIoErrorAfterReleasing(shrink_path);
    struct sigaction now {};
    ASSERT_EQ(sigaction(SIGBUS, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, &SentinelHandler);
    EXPECT_EQ(now.sa_flags & SA_SIGINFO, 0);
  }

  // The file is usable again afterwards, through the same process.
  shrinking.reset();
  dir.Write("shrinking", "after");
  EXPECT_EQ(Md5Text(Md5OfFile(shrink_path)), Md5Text(Md5OfText("after")));
  sigaction(SIGBUS, &saved, nullptr);
}

}  // namespace
}  // namespace morvane

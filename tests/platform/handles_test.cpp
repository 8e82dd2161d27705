// Files, mappings and saved directories release what they hold when they go
// out of scope: silently, once, and not after an explicit close or a move.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/mapping.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <utility>

#include "common/temp_dir.h"

namespace morvane {
namespace {

using testing::ReadFile;
using testing::TempDir;

// Counts the closes of the system table, and makes them fail as a full
// network disk may, after releasing the descriptor as Linux does.
int closes = 0;
int CountedFailingClose(int descriptor) {
  ++closes;
  ::close(descriptor);
  errno = EIO;
  return -1;
}

bool IsOpen(int descriptor) {
  return fcntl(descriptor, F_GETFD) != -1;
}

// True when another open file can lock name exclusively (nobody holds it).
bool Unlocked(const std::string& name) {
  const int descriptor = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  const bool free = descriptor >= 0 && flock(descriptor, LOCK_EX | LOCK_NB) == 0;
  if (descriptor >= 0) close(descriptor);
  return free;
}

class Handles : public ::testing::Test {
 protected:
  void SetUp() override {
    IoResult();
    SetFileOpenMode(kOpenReadWriteExclusive);
    closes = 0;
  }
  void TearDown() override { EXPECT_EQ(IoResult(), 0) << "an error was left pending"; }

  // A binary file open in mode 2 (exclusive lock).
  BinaryFile OpenBinary(const std::string& name) {
    BinaryFile file;
    AssignFile(file, name);
    ResetFile(file);
    EXPECT_EQ(IoResult(), 0);
    return file;
  }
  TempDir dir_;
};

TEST_F(Handles, AFileLeftOpenReleasesDescriptorAndLockAndLeavesTheErrorAlone) {
  const std::string name = dir_.Write("held.bin", "data");
  // The pending error stays what it was, whether one was pending or not, and
  // a failing close adds none.
  for (const std::uint16_t pending : {std::uint16_t{0}, std::uint16_t{101}}) {
    int descriptor = -1;
    {
      ScopedSystemCall<&SystemCalls::close> failing_close(CountedFailingClose);
      BinaryFile file = OpenBinary(name);
      descriptor = file.descriptor;
      ASSERT_FALSE(Unlocked(name));
      if (pending != 0) SetIoError(pending);
      errno = 0;
    }
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(closes, 1);
    closes = 0;
    EXPECT_FALSE(IsOpen(descriptor));
    EXPECT_TRUE(Unlocked(name));
    EXPECT_EQ(IoResult(), pending);
  }
}

TEST_F(Handles, ExplicitCloseAndMoveLeaveNothingForTheDestructor) {
  const std::string name = dir_.Write("moved.bin", "data");
  ScopedSystemCall<&SystemCalls::close> counted(+[](int descriptor) {
    ++closes;
    return ::close(descriptor);
  });
  {
    BinaryFile file = OpenBinary(name);
    CloseFile(file);
    EXPECT_EQ(closes, 1);
  }
  EXPECT_EQ(closes, 1);  // nothing more at the end of the scope

  closes = 0;
  {
    BinaryFile target;
    {
      BinaryFile source = OpenBinary(name);
      const int descriptor = source.descriptor;
      target = std::move(source);
      EXPECT_EQ(target.descriptor, descriptor);
      EXPECT_EQ(source.descriptor, -1);
      BinaryFile constructed(std::move(target));
      target = std::move(constructed);
    }
    EXPECT_EQ(closes, 0);  // the moved-from files released nothing
    EXPECT_FALSE(Unlocked(name));
    // Assigning over an open file releases it first.
    target = OpenBinary(dir_.Write("other.bin", "x"));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(Unlocked(name));
  }
  EXPECT_EQ(closes, 2);
}

TEST_F(Handles, StandardDescriptorsAreNeverClosed) {
  {
    BinaryFile standard_output;
    standard_output.descriptor = 1;
    TextFile standard_input;
    standard_input.descriptor = 0;
  }
  EXPECT_TRUE(IsOpen(0));
  EXPECT_TRUE(IsOpen(1));
}

TEST_F(Handles, ATextFileLeftOpenWritesItsPendingOutputSilently) {
  const std::string name = dir_.File("out.txt");
  {
    TextFile file;
    AssignText(file, name);
    RewriteText(file);
    ASSERT_EQ(IoResult(), 0);
    WriteLine(file, "first");
    WriteText(file, "second");
    TextFile moved(std::move(file));
    EXPECT_TRUE(file.buffer.empty());
    SetIoError(150);
  }
  EXPECT_EQ(ReadFile(name), "first\r\nsecond");
  EXPECT_TRUE(Unlocked(name));
  EXPECT_EQ(IoResult(), 150);

  // A full disk: what is pending cannot be written, and nobody is told.
  {
    ScopedSystemCall<&SystemCalls::write> full(+[](int, const void*, size_t) -> ssize_t {
      errno = ENOSPC;
      return -1;
    });
    TextFile file;
    AssignText(file, name);
    RewriteText(file);
    ASSERT_EQ(IoResult(), 0);
    WriteText(file, "lost");
  }
  EXPECT_EQ(ReadFile(name), "");
  EXPECT_TRUE(Unlocked(name));
}

TEST_F(Handles, AMappedFileLeftOpenIsUnmappedAndClosed) {
  const std::string name = dir_.Write("mapped.bin", std::string(10000, 'm'));
  static int unmaps;
  unmaps = 0;
  ScopedSystemCall<&SystemCalls::munmap> counted(+[](void* address, size_t length) {
    ++unmaps;
    return munmap(address, length);
  });
  int descriptor = -1;
  {
    MappedFile file;
    ASSERT_TRUE(OpenMappedFile(name, file));
    ASSERT_TRUE(MapWholeFile(file));
    descriptor = file.descriptor;
    MappedFile moved(std::move(file));
    EXPECT_EQ(file.view, nullptr);
  }
  EXPECT_EQ(unmaps, 1);
  EXPECT_FALSE(IsOpen(descriptor));
  {
    MappedFile file;
    ASSERT_TRUE(OpenMappedFile(name, file));
    ASSERT_TRUE(MapWholeFile(file));
    CloseMappedFile(file);
    EXPECT_EQ(unmaps, 2);
  }
  EXPECT_EQ(unmaps, 2);
}

TEST_F(Handles, ASavedDirectoryLeftUnrestoredIsRestoredAtItsEnd) {
  char start[PATH_MAX];
  ASSERT_NE(getcwd(start, sizeof start), nullptr);
  {
    SavedDirectory saved = SaveCurrentDirectory();
    ASSERT_GE(saved.descriptor, 0);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    SavedDirectory moved(std::move(saved));
    EXPECT_EQ(saved.descriptor, -1);
  }
  char now[PATH_MAX];
  ASSERT_NE(getcwd(now, sizeof now), nullptr);
  EXPECT_STREQ(now, start);
  {
    SavedDirectory saved = SaveCurrentDirectory();
    RestoreCurrentDirectory(saved);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  ASSERT_NE(getcwd(now, sizeof now), nullptr);
  EXPECT_STREQ(now, dir_.path().c_str());  // restored once, by the explicit call
  ASSERT_EQ(chdir(start), 0);
}

}  // namespace
}  // namespace morvane

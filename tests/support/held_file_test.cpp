// Files another process holds with a lock, in each file-open mode, are neither
// deleted nor renamed; files nobody holds go as before, FIFOs without waiting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <morvane/strutil/short_text.h>
#include <morvane/support/file_helpers.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/system_calls.h>
#include <signal.h>
#include <stdio.h>  // renameat2
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "common/temp_dir.h"

namespace morvane {
namespace {

using testing::TempDir;

// Another process that opens a file in a file-open mode and holds it until this
// object ends. A FIFO is opened for reading and writing, which does not wait.
class Holder {
 public:
  Holder(const std::string& path, std::uint8_t mode) {
    int ready[2];
    int release[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      struct stat status {};
      char answer = 'n';
      int fifo = -1;
      BinaryFile file;
      if (stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) {
        fifo = open(path.c_str(), O_RDWR);
        if (fifo >= 0 &&
            flock(fifo, (mode == kOpenReadWriteExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
          answer = 'y';
      } else {
        SetFileOpenMode(mode);
        AssignFile(file, path);
        ResetFile(file);
        if (IoResult() == kIoOk) answer = 'y';
      }
      (void)!write(ready[1], &answer, 1);
      char ignored;
      (void)!read(release[0], &ignored, 1);  // until the test closes its end
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char answer = 'n';
    held_ = read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
  }
  ~Holder() {
    if (release_ >= 0) close(release_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(HeldFileTest, DeleteFileForcedRefusesAFileHeldInAnyMode) {
  TempDir dir;
  const std::string path = dir.Write("held.txt", "contents");
  for (const std::uint8_t mode : {kOpenReadShareRead, kOpenReadWriteExclusive, kOpenReadShareAll}) {
    SCOPED_TRACE(int{mode});
    Holder holder(path, mode);
    ASSERT_TRUE(holder.held());
    EXPECT_EQ(DeleteFileForced(ShortText(path)), kIoAccessDenied);
    EXPECT_FALSE(IoErrorPending());
    EXPECT_EQ(testing::ReadFile(path), "contents");
  }
  EXPECT_EQ(DeleteFileForced(ShortText(path)), kIoOk);
  EXPECT_FALSE(std::filesystem::exists(path));

  // Refused before the attributes change: a held read-only file stays read-only.
  const std::string read_only = dir.Write("read-only.txt", "contents");
  ASSERT_EQ(chmod(read_only.c_str(), 0444), 0);
  {
    Holder holder(read_only, kOpenReadShareAll);
    ASSERT_TRUE(holder.held());
    EXPECT_EQ(DeleteFileForced(ShortText(read_only)), kIoAccessDenied);
    EXPECT_EQ(ModeOf(read_only), 0444u);
  }
  EXPECT_EQ(DeleteFileForced(ShortText(read_only)), kIoOk);
}

TEST(HeldFileTest, FifosAreCheckedWithoutWaiting) {
  TempDir dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  for (const std::uint8_t mode : {kOpenReadShareRead, kOpenReadWriteExclusive}) {
    Holder holder(fifo, mode);
    ASSERT_TRUE(holder.held());
    EXPECT_EQ(DeleteFileForced(ShortText(fifo)), kIoAccessDenied) << int{mode};
    EXPECT_TRUE(std::filesystem::exists(fifo));
  }
  // Nobody holds it and nobody writes to it: removed at once.
  alarm(60);  // a check that waited for a writer would hang here
  EXPECT_EQ(DeleteFileForced(ShortText(fifo)), kIoOk);
  alarm(0);
  EXPECT_FALSE(std::filesystem::exists(fifo));
}

TEST(HeldFileTest, EraseAndRenameRefuseAFileHeldInAnyMode) {
  TempDir dir;
  const std::string path = dir.Write("held.txt", "contents");
  const std::string renamed = dir.File("renamed.txt");
  for (const std::uint8_t mode : {kOpenReadShareRead, kOpenReadWriteExclusive, kOpenReadShareAll}) {
    SCOPED_TRACE(int{mode});
    Holder holder(path, mode);
    ASSERT_TRUE(holder.held());
    EraseFile(path);
    EXPECT_EQ(IoResult(), kIoAccessDenied);
    RenameFile(path, renamed);
    EXPECT_EQ(IoResult(), kIoAccessDenied);
    EXPECT_EQ(testing::ReadFile(path), "contents");
    EXPECT_FALSE(std::filesystem::exists(renamed));
  }
  RenameFile(path, renamed);
  EXPECT_EQ(IoResult(), kIoOk);
  EraseFile(renamed);
  EXPECT_EQ(IoResult(), kIoOk);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The lock taken for the check is still held when the file goes: a program that
// locks it in the meantime cannot have it.
std::string watched_path;
int lock_answer = 0;
void TryToLockWatchedFile() {
  const int other = open(watched_path.c_str(), O_RDONLY | O_CLOEXEC);
  lock_answer = flock(other, LOCK_SH | LOCK_NB) == 0 ? 0 : errno;
  close(other);
}
int UnlinkAfterTrying(const char* path) {
  TryToLockWatchedFile();
  return unlink(path);
}
int RenameAfterTrying(int from_directory, const char* from, int to_directory, const char* to,
                      unsigned flags) {
  TryToLockWatchedFile();
  return renameat2(from_directory, from, to_directory, to, flags);
}

TEST(HeldFileTest, TheCheckingLockIsHeldAcrossTheRemoval) {
  TempDir dir;
  watched_path = dir.Write("watched.txt", "contents");
  {
    lock_answer = -1;
    ScopedSystemCall<&SystemCalls::renameat2> renaming(RenameAfterTrying);
    RenameFile(watched_path, dir.File("renamed.txt"));
    EXPECT_EQ(IoResult(), kIoOk);
    EXPECT_EQ(lock_answer, EWOULDBLOCK);
  }
  watched_path = dir.File("renamed.txt");
  ASSERT_EQ(chmod(watched_path.c_str(), 0444), 0);
  {
    lock_answer = -1;
    ScopedSystemCall<&SystemCalls::unlink> removing(UnlinkAfterTrying);
    EXPECT_EQ(DeleteFileForced(ShortText(watched_path)), kIoOk);
    EXPECT_EQ(lock_answer, EWOULDBLOCK);
  }
  EXPECT_FALSE(std::filesystem::exists(watched_path));
}

}  // namespace
}  // namespace morvane

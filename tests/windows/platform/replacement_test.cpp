/*
 * Replaces files through a temporary: begin, write in pieces, then commit to put the new contents
 * under the name or abandon to keep the old ones. BeginReplacement refuses an unsuitable target,
 * and CommitReplacement reports a write that failed before it. The tests check the target's
 * contents and count the files in the folder to catch a temporary left behind. File states and the
 * removal lock follow at the end.
 */
#include <gtest/gtest.h>
#include <morvane/support/platform/file_state.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/removal_lock.h>
#include <morvane/support/platform/replacement.h>

#include <string>

#include "common/temp_dir.h"
#include "win32_calls.h"

namespace morvane {
namespace {

using testing::ReadFile;
using testing::TempDir;

// Holds for ASCII paths only: each byte becomes one wide character, with no decoding.
std::wstring Wide(const std::string& path) {
  return std::wstring(path.begin(), path.end());
}

// Counts hidden files too, so a hidden temporary would show. The directory test also drops the "."
// and ".." entries, and a folder that cannot be listed counts as 0.
int FilesIn(const TempDir& dir) {
  WIN32_FIND_DATAW found{};
  const HANDLE find = FindFirstFileW(Wide(dir.path() + "\\*").c_str(), &found);
  int count = 0;
  if (find == INVALID_HANDLE_VALUE) return 0;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return count;
}

TEST(Win32Replacement, ReplacesWholeOrNotAtAll) {
  TempDir dir;
  const std::string path = dir.Write("record.xXx", "old");
  ReplacementFile file;
  ASSERT_TRUE(BeginReplacement(path, file));
  WriteReplacement(file, "new ");
  WriteReplacement(file, "contents");
  // Held without sharing until the commit: no other program may open it meanwhile.
  EXPECT_EQ(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  // A sharing violation, not a missing file: the target keeps its name while it is being replaced.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  ASSERT_TRUE(CommitReplacement(file));
  EXPECT_EQ(ReadFile(path), "new contents");
  EXPECT_EQ(FilesIn(dir), 1);  // no temporary left

  ASSERT_TRUE(BeginReplacement(path, file));
  WriteReplacement(file, "abandoned");
  AbandonReplacement(file);
  EXPECT_EQ(ReadFile(path), "new contents");
  EXPECT_EQ(FilesIn(dir), 1);
}

TEST(Win32Replacement, CreatesAVisibleNewFile) {
  TempDir dir;
  ReplacementFile file;
  ASSERT_TRUE(BeginReplacement(dir.File("fresh.xXx"), file));
  WriteReplacement(file, "first");
  ASSERT_TRUE(CommitReplacement(file));
  EXPECT_EQ(ReadFile(dir.File("fresh.xXx")), "first");
  EXPECT_EQ(GetFileAttributesW(Wide(dir.File("fresh.xXx")).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(Win32Replacement, HeldReadOnlyAndFolderTargetsAreRefused) {
  TempDir dir;
  const std::string held = dir.Write("held.xXx", "kept");
  // Share mode 0 makes every further open fail until CloseHandle, so the contents are read only
  // after that.
  const HANDLE other =
      CreateFileW(Wide(held).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  ReplacementFile file;
  EXPECT_FALSE(BeginReplacement(held, file));
  CloseHandle(other);
  EXPECT_EQ(ReadFile(held), "kept");

  const std::string read_only = dir.Write("ro.xXx", "ro");
  SetFileAttributesW(Wide(read_only).c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(BeginReplacement(read_only, file));
  // Windows refuses to delete a read-only file, so the attribute is taken off again.
  SetFileAttributesW(Wide(read_only).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_FALSE(BeginReplacement(dir.path(), file));
  EXPECT_FALSE(BeginReplacement(dir.File("missing\\x.xXx"), file));
  // Just held.xXx and ro.xXx: the refused attempts left no temporary.
  EXPECT_EQ(FilesIn(dir), 2);
}

TEST(Win32Replacement, AFailedWriteFailsTheCommit) {
  TempDir dir;
  const std::string path = dir.Write("full.xXx", "old");
  ReplacementFile file;
  ASSERT_TRUE(BeginReplacement(path, file));
  {
    ScopedWin32Call<&Win32Calls::WriteFile> full(
        +[](HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) -> BOOL {
          ::SetLastError(ERROR_DISK_FULL);
          return FALSE;
        });
    WriteReplacement(file, "lost");
  }
  // WriteFile works again here, so the commit can fail only because the file remembers the lost
  // write.
  EXPECT_FALSE(CommitReplacement(file));
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(FilesIn(dir), 1);
}

TEST(Win32FileState, AWriteChangesTheState) {
  TempDir dir;
  const std::string path = dir.Write("state.bin", "12345");
  const std::optional<FileState> before = StateOfNamedFile(path);
  ASSERT_TRUE(before.has_value());
  EXPECT_EQ(before->size, 5);
  EXPECT_EQ(StateOfNamedFile(path), before);
  // The size alone differs (5 against 6 bytes); the pause gives the second write a later time as
  // well, past the usual system tick of about 16 ms.
  Sleep(20);
  dir.Write("state.bin", "123456");
  EXPECT_NE(StateOfNamedFile(path), before);
  EXPECT_FALSE(StateOfNamedFile(dir.File("missing")).has_value());
}

TEST(Win32RemovalLock, TheSystemRefusesHeldFilesItself) {
  IoResult();
  RemovalLock lock;
  EXPECT_TRUE(LockForRemoval("anything", lock));
  EXPECT_EQ(lock.descriptor, -1);
}

}  // namespace
}  // namespace morvane

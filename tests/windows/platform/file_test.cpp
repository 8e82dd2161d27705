/*
 * Exercises file, text, directory and name operations on a real temporary directory, with a second
 * process for sharing and replaced Win32 calls for failures that are hard to provoke. Operations
 * on files and directories leave a code that the tests fetch with IoResult, while attribute calls
 * and searches report through SearchStatus. The open mode is shared state: SetFileOpenMode must
 * come before the ResetFile it is meant for.
 */
#include <gtest/gtest.h>
#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>

#include <string>

#include "common/temp_dir.h"
#include "win32_calls.h"

namespace morvane {
namespace {

using testing::ReadFile;
using testing::RunProcess;
using testing::TempDir;

// Keeps the shared state from leaking between tests: a pending code is fetched and dropped before
// and after each one, and the open mode is put back even if an assertion ended the test early.
class Win32FileTest : public ::testing::Test {
 protected:
  void SetUp() override { IoResult(); }
  void TearDown() override {
    SetFileOpenMode(kOpenReadWriteExclusive);
    IoResult();
  }
  // Opens in a second process (a Wine process of its own); the exit code is
  // the pending I/O error there.
  int OpenElsewhere(const std::string& path, int mode) {
    // 0 means the file could be opened and 5 that it was refused. A probe that did not start gives
    // 127, which matches no expected code.
    return RunProcess({testing::ProbePath("win32_probe"), "open", path, std::to_string(mode)})
        .exit_code;
  }
  TempDir dir_;
};

TEST_F(Win32FileTest, SharingModesBetweenProcesses) {
  const std::string path = dir_.Write("shared.bin", "contents");
  // held is the open mode in this process, other the one tried in the second process, and code
  // what that process reports.
  struct Case {
    std::uint8_t held;
    int other;
    int code;
  };
  // 0: read, others may read; 2: read and write, others nothing; 64: read,
  // others may read and write.
  const Case cases[] = {{0, 0, 0}, {0, 64, 0}, {0, 2, 5},   {2, 0, 5}, {2, 64, 5},
                        {2, 2, 5}, {64, 0, 0}, {64, 64, 0}, {64, 2, 5}};
  // Both sides must agree. With 64 held, others may read and write, yet mode 2 is refused because
  // it shares nothing while this process is already reading.
  for (const Case& c : cases) {
    SetFileOpenMode(c.held);
    BinaryFile file;
    AssignFile(file, path);
    ResetFile(file);
    ASSERT_EQ(IoResult(), 0);
    EXPECT_EQ(OpenElsewhere(path, c.other), c.code)
        << "held " << int(c.held) << ", other " << c.other;
    CloseFile(file);
  }
  EXPECT_EQ(OpenElsewhere(path, 2), 0);  // released on close
}

// The refusal has to come before anything is truncated: RewriteFile would otherwise empty a file
// that the reader still holds.
TEST_F(Win32FileTest, RewriteRefusedWhileHeldKeepsTheContents) {
  const std::string path = dir_.Write("held.bin", "keep me");
  SetFileOpenMode(kOpenReadShareRead);
  BinaryFile reader;
  AssignFile(reader, path);
  ResetFile(reader);
  ASSERT_EQ(IoResult(), 0);
  BinaryFile writer;
  AssignFile(writer, path);
  RewriteFile(writer);
  EXPECT_EQ(IoResult(), 5);
  CloseFile(reader);
  EXPECT_EQ(ReadFile(path), "keep me");
}

// Ten bytes are written; reading 4 leaves 6, so asking for 16 then gives 6. A short read at the
// end is no error, and IoResult stays 0.
TEST_F(Win32FileTest, ReadsWritesAndTellsTheEnd) {
  BinaryFile file;
  AssignFile(file, dir_.File("data.bin"));
  RewriteFile(file);
  EXPECT_EQ(BlockWrite(file, "0123456789", 10), 10u);
  CloseFile(file);
  ASSERT_EQ(IoResult(), 0);
  SetFileOpenMode(kOpenReadShareRead);
  ResetFile(file);
  EXPECT_EQ(FileSize(file), 10);
  char buffer[16] = {};
  EXPECT_EQ(BlockRead(file, buffer, 4), 4u);
  EXPECT_FALSE(EndOfFile(file));
  EXPECT_EQ(BlockRead(file, buffer, 16), 6u);
  EXPECT_TRUE(EndOfFile(file));
  CloseFile(file);
  EXPECT_EQ(IoResult(), 0);
  // Writing to a file opened for reading only.
  ResetFile(file);
  EXPECT_EQ(BlockWrite(file, "x", 1), 0u);
  EXPECT_EQ(IoResult(), 105);
  CloseFile(file);
}

TEST_F(Win32FileTest, FailedReadsSetTheirCodes) {
  const std::string path = dir_.Write("fails.bin", std::string(100, 'x'));
  SetFileOpenMode(kOpenReadShareRead);
  BinaryFile file;
  AssignFile(file, path);
  ResetFile(file);
  ASSERT_EQ(IoResult(), 0);
  {
    // The replacement lasts until the end of this block, so the next one can install its own.
    // ERROR_CRC is 23, which gives 154.
    ScopedWin32Call<&Win32Calls::ReadFile> failing(
        +[](HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED) -> BOOL {
          ::SetLastError(ERROR_CRC);
          return FALSE;
        });
    char buffer[10];
    EXPECT_EQ(BlockRead(file, buffer, 10), 0u);
    EXPECT_EQ(IoResult(), 154);  // a critical error keeps its own number
  }
  {
    // This error is not one of the critical ones, so a read reports it as the general read
    // failure, 100.
    ScopedWin32Call<&Win32Calls::ReadFile> failing(
        +[](HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED) -> BOOL {
          ::SetLastError(ERROR_NETNAME_DELETED);
          return FALSE;
        });
    char buffer[10];
    BlockRead(file, buffer, 10);
    EXPECT_EQ(IoResult(), 100);
  }
  CloseFile(file);
}

// A write that fails without a reason, or takes nothing, is never a success:
// both are the write fault (29, a critical error: 160).
TEST_F(Win32FileTest, AWriteThatTakesNothingIsAWriteFault) {
  using Write = ScopedWin32Call<&Win32Calls::WriteFile>::Function;
  // The first reports failure with no error set, the second success with none of the bytes taken.
  // The plus sign turns each lambda into a plain function pointer.
  const Write writes[] = {
      +[](HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) -> BOOL {
        ::SetLastError(ERROR_SUCCESS);
        return FALSE;
      },
      +[](HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED) -> BOOL {
        *written = 0;
        return TRUE;
      },
  };
  for (const Write write : writes) {
    BinaryFile file;
    AssignFile(file, dir_.File("fault.bin"));
    RewriteFile(file);
    ASSERT_EQ(IoResult(), 0);
    {
      // Installed only after RewriteFile has succeeded and gone again before CloseFile, so the
      // fault falls on BlockWrite alone.
      ScopedWin32Call<&Win32Calls::WriteFile> failing(write);
      EXPECT_EQ(BlockWrite(file, "data", 4), 0u);
    }
    EXPECT_EQ(IoResult(), 160);
    CloseFile(file);
    // Drops whatever closing left behind, so that the next round's check after RewriteFile starts
    // clean.
    IoResult();
  }
}

// "zwei" is written without a line end, and the file must not gain one on closing. Appending an
// empty line then supplies just the missing CR LF, so reading finds two lines and the third
// ReadLine returns false.
TEST_F(Win32FileTest, TextFilesEndLinesWithCrLf) {
  TextFile text;
  AssignText(text, dir_.File("lines.txt"));
  RewriteText(text);
  WriteLine(text, "eins");
  WriteText(text, "zwei");
  CloseText(text);
  ASSERT_EQ(IoResult(), 0);
  EXPECT_EQ(ReadFile(dir_.File("lines.txt")), "eins\r\nzwei");
  AppendText(text);
  WriteLine(text, "");
  CloseText(text);
  ResetText(text);
  std::string line;
  EXPECT_TRUE(ReadLine(text, line));
  EXPECT_EQ(line, "eins");
  EXPECT_TRUE(ReadLine(text, line));
  EXPECT_EQ(line, "zwei");
  EXPECT_FALSE(ReadLine(text, line));
  CloseText(text);
  EXPECT_EQ(IoResult(), 0);
}

// The steps build on each other: the refused rename and the refused erase leave a.txt in place for
// the next step. Once it is gone, erasing it gives 2 (no such file), while a missing directory in
// the path gives 3.
TEST_F(Win32FileTest, NamedOperationsAsWindowsAnswersThem) {
  const std::string a = dir_.Write("a.txt", "a");
  const std::string b = dir_.Write("b.txt", "b");
  RenameFile(a, b);  // never replaces
  EXPECT_EQ(IoResult(), 5);
  SetFileAttributes(a, kAttrReadOnly);
  EXPECT_EQ(SearchStatus(), 0);
  EraseFile(a);  // read-only: refused
  EXPECT_EQ(IoResult(), 5);
  SetFileAttributes(a, kAttrArchive);
  EraseFile(a);
  EXPECT_EQ(IoResult(), 0);
  EraseFile(a);
  EXPECT_EQ(IoResult(), 2);
  EraseFile(dir_.File("missing\\a.txt"));
  EXPECT_EQ(IoResult(), 3);

  const std::string sub = dir_.File("sub");
  MakeDirectory(sub);
  EXPECT_EQ(IoResult(), 0);
  MakeDirectory(sub);
  EXPECT_EQ(IoResult(), 5);
  ChangeDirectory(dir_.File("nowhere"));
  EXPECT_EQ(IoResult(), 3);

  // The old directory is saved because sub cannot be removed while it is current (16); after the
  // return the same call succeeds.
  SavedDirectory saved = SaveCurrentDirectory();
  ChangeDirectory(sub);
  ASSERT_EQ(IoResult(), 0);
  RemoveDirectory(sub);  // the current directory
  EXPECT_EQ(IoResult(), 16);
  RestoreCurrentDirectory(saved);
  RemoveDirectory(sub);
  EXPECT_EQ(IoResult(), 0);
}

TEST_F(Win32FileTest, AttributesAreTheHostsOwnBits) {
  const std::string path = dir_.Write("attributes.txt", "x");
  // Wine shows every regular file with the archive bit (its host has none to
  // keep), so that bit is left out here.
  const auto without_archive = [&] { return GetFileAttributes(path) & ~kAttrArchive; };
  SetFileAttributes(path, kAttrHidden | kAttrSystem | kAttrReadOnly);
  EXPECT_EQ(without_archive(), kAttrHidden | kAttrSystem | kAttrReadOnly);
  // Zero clears the read-only bit along with the others.
  SetFileAttributes(path, 0);
  EXPECT_EQ(without_archive(), 0);
  EXPECT_EQ(GetFileAttributes(dir_.path()) & kAttrDirectory, kAttrDirectory);
  // A missing file gives 0, just like a file with no attributes set; only the SearchStatus of 18
  // tells them apart.
  EXPECT_EQ(GetFileAttributes(dir_.File("missing")), 0);
  EXPECT_EQ(SearchStatus(), 18);
}

TEST_F(Win32FileTest, NamesAreCp437InsideAndUtf16Outside) {
  // "Grüße" in CP437: ü 0x81, ß 0xE1.
  const std::string cp437_name =
      "Gr\x81\xE1"
      "e.txt";
  // Kept to show at the end that RestoreCurrentDirectory leads back to the same place.
  const std::string path = CurrentDirectoryPath();
  SavedDirectory saved = SaveCurrentDirectory();
  ChangeDirectory(FullPathName(dir_.path()));
  ASSERT_EQ(IoResult(), 0);
  BinaryFile file;
  AssignFile(file, cp437_name);
  RewriteFile(file);
  CloseFile(file);
  ASSERT_EQ(IoResult(), 0);
  EXPECT_EQ(ReadFile(dir_.File("Gr\xC3\xBC\xC3\x9F"
                               "e.txt")),
            "");  // the host's name in UTF-8
  DirectorySearch search;
  FindFirst("*.txt", kAttrAny, search);
  ASSERT_EQ(SearchStatus(), 0);
  // The name went out as UTF-16 and must come back as the same CP437 bytes.
  EXPECT_EQ(search.entry.name, cp437_name);
  FindClose(search);
  // A character CP437 lacks comes back as "?".
  dir_.Write("\xE2\x82\xAC.dat", "euro");
  FindFirst("*.dat", kAttrAny, search);
  ASSERT_EQ(SearchStatus(), 0);
  EXPECT_EQ(search.entry.name, "?.dat");
  RestoreCurrentDirectory(saved);
  EXPECT_EQ(CurrentDirectoryPath(), path);
}

TEST_F(Win32FileTest, FullPathsInDriveForm) {
  SavedDirectory saved = SaveCurrentDirectory();
  ChangeDirectory("C:\\");
  ASSERT_EQ(IoResult(), 0);
  EXPECT_EQ(CurrentDirectoryPath(), "C:\\");
  EXPECT_EQ(FullPathName("c:\\a\\.\\b\\..\\c.txt"), "C:\\a\\c.txt");
  EXPECT_EQ(FullPathName("x\\y\\"), "C:\\x\\y\\");
  EXPECT_EQ(FullPathName("/a/b"), "C:\\a\\b");
  EXPECT_EQ(FullPathName(""), "C:\\");
  RestoreCurrentDirectory(saved);
}

}  // namespace
}  // namespace morvane

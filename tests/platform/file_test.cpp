/*
 * Runs binary and text files, named file operations and directory changes against real files in a
 * temporary directory, and judges them by the DOS-numbered code that IoResult() returns and
 * clears. The first failure stays pending and makes later operations do nothing, so a test has to
 * read the code it provoked before going on. The open mode is shared state as well, set before
 * ResetFile. Locks are tried both within one process and against a forked child, and read failures
 * come from a replaced entry in the system-call table.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "common/temp_dir.h"

namespace morvane {
namespace {

using testing::ReadFile;
using testing::TempDir;

// Every test starts and ends with no error pending and the initial open mode.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    IoResult();
    SetFileOpenMode(kOpenReadWriteExclusive);
  }
  void TearDown() override {
    EXPECT_EQ(IoResult(), 0) << "an error was left pending";
    SetFileOpenMode(kOpenReadWriteExclusive);
  }
  // Opens name in mode; returns the I/O result; the file stays open on success.
  std::uint16_t OpenIn(BinaryFile& file, const std::string& name, std::uint8_t mode) {
    SetFileOpenMode(mode);
    AssignFile(file, name);
    ResetFile(file);
    return IoResult();
  }
  TempDir dir_;
};

// Both files are open in this one process, where POSIX record locks would never conflict, so the
// refusals need a lock that belongs to the open file.
TEST_F(Files, SharingModesAsOnWindows) {
  const std::string name = dir_.Write("shared.bin", "data");
  const struct {
    std::uint8_t held, wanted;
    std::uint16_t result;
  } cases[] = {
      {0, 0, 0}, {0, 64, 0}, {64, 0, 0}, {64, 64, 0},  // readers share
      {2, 0, 5}, {2, 64, 5}, {2, 2, 5},                // mode 2 holds it alone
      {0, 2, 5}, {64, 2, 5},                           // no writer beside a reader
  };
  for (const auto& c : cases) {
    BinaryFile held, wanted;
    ASSERT_EQ(OpenIn(held, name, c.held), 0);
    EXPECT_EQ(OpenIn(wanted, name, c.wanted), c.result)
        << "held in " << int(c.held) << ", wanted in " << int(c.wanted);
    // Closing a file that is not open sets 103, which the teardown would report, so a refused open
    // is skipped.
    if (wanted.descriptor >= 0) CloseFile(wanted);
    CloseFile(held);
  }
}

TEST_F(Files, ALockHeldByAnotherProcessRefusesAtOnce) {
  const std::string name = dir_.Write("held.bin", "data");
  // The child writes to ready once it holds the lock, then waits on release, so the parent's
  // refused attempts fall while the lock is held.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    BinaryFile file;
    AssignFile(file, name);
    ResetFile(file);  // mode 2
    char byte = IoResult() == 0 ? 'y' : 'n';
    [[maybe_unused]] ssize_t ignored = write(ready[1], &byte, 1);
    ignored = read(release[0], &byte, 1);
    // _exit skips destructors and exit handlers, so the child runs neither the fixture's cleanup
    // nor the test framework's; its lock goes when the kernel closes its descriptors.
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  BinaryFile file;
  EXPECT_EQ(OpenIn(file, name, kOpenReadShareAll), 5);
  // Rewriting a held file is refused before anything of it is lost.
  AssignFile(file, name);
  // Truncating as part of the open, before the lock is tried, would empty the file and fail the
  // content check below.
  RewriteFile(file);
  EXPECT_EQ(IoResult(), 5);
  EXPECT_EQ(ReadFile(name), "data");
  ASSERT_EQ(write(release[1], "x", 1), 1);
  int status = 0;
  // Without waiting for the child's end, the next open could still meet its lock.
  waitpid(child, &status, 0);
  EXPECT_EQ(OpenIn(file, name, kOpenReadShareRead), 0);
  CloseFile(file);
  for (int descriptor : {ready[0], ready[1], release[0], release[1]}) close(descriptor);
}

TEST_F(Files, OpenFailuresGiveDosCodes) {
  BinaryFile file;
  EXPECT_EQ(OpenIn(file, dir_.File("missing.bin"), 0), 2);
  EXPECT_EQ(OpenIn(file, dir_.File("no-such-dir/x.bin"), 0), 3);
  EXPECT_EQ(OpenIn(file, "D:\\x.bin", 0), 3);
  // Linux lets a directory be opened for reading, so the host's open alone would refuse only mode
  // 2.
  EXPECT_EQ(OpenIn(file, dir_.path(), 0), 5);  // a directory, in every mode
  EXPECT_EQ(OpenIn(file, dir_.path(), 64), 5);
  EXPECT_EQ(OpenIn(file, dir_.path(), 2), 5);
  EXPECT_EQ(file.descriptor, -1);
}

TEST_F(Files, DescriptorsAreCloseOnExecAndTheLockGoesWithClose) {
  const std::string name = dir_.Write("a.bin", "x");
  BinaryFile file, other;
  ASSERT_EQ(OpenIn(file, name, 2), 0);
  // A program started by exec would otherwise inherit the descriptor and could keep the lock alive
  // after CloseFile here.
  EXPECT_TRUE(fcntl(file.descriptor, F_GETFD) & FD_CLOEXEC);
  CloseFile(file);
  EXPECT_EQ(file.descriptor, -1);
  EXPECT_EQ(OpenIn(other, name, 2), 0);
  CloseFile(other);
  CloseFile(other);  // not open any more
  EXPECT_EQ(IoResult(), 103);
}

TEST_F(Files, BlockReadCountsAndEndOfFile) {
  const std::string name = dir_.Write("blocks.bin", std::string(25000, 'z'));
  BinaryFile file;
  ASSERT_EQ(OpenIn(file, name, 0), 0);
  EXPECT_EQ(FileSize(file), 25000);
  char buffer[10240];
  std::size_t counts[4];
  bool ends[4];
  for (int i = 0; i < 4; ++i) {
    // 25000 bytes come as 10240, 10240, 4520 and 0. The end is reported once the position reaches
    // the size, right after the third read, without an empty read first.
    counts[i] = BlockRead(file, buffer, sizeof buffer);
    ends[i] = EndOfFile(file);
  }
  EXPECT_EQ(counts[0], 10240u);
  EXPECT_EQ(counts[1], 10240u);
  EXPECT_EQ(counts[2], 4520u);
  EXPECT_EQ(counts[3], 0u);
  EXPECT_FALSE(ends[1]);
  EXPECT_TRUE(ends[2]);
  EXPECT_EQ(IoResult(), 0);  // a short read at the end is no error
  CloseFile(file);

  const std::string empty = dir_.Write("empty.bin", "");
  ASSERT_EQ(OpenIn(file, empty, 0), 0);
  EXPECT_TRUE(EndOfFile(file));
  CloseFile(file);
}

// Hands out the real data until a given count, then fails like a bad disk.
std::size_t seam_budget = 0;
ssize_t FailingRead(int descriptor, void* buffer, std::size_t count) {
  if (seam_budget == 0) {
    errno = EIO;
    return -1;
  }
  // Never passes on more than the budget, so the unsigned subtraction below cannot wrap.
  const std::size_t wanted = count < seam_budget ? count : seam_budget;
  const ssize_t got = read(descriptor, buffer, wanted);
  if (got > 0) seam_budget -= static_cast<std::size_t>(got);
  return got;
}

TEST_F(Files, AReadFailingPartWayKeepsWhatWasReadAndSets100) {
  const std::string name = dir_.Write("bad.bin", std::string(30000, 'q'));
  BinaryFile file;
  ASSERT_EQ(OpenIn(file, name, 0), 0);
  seam_budget = 15000;
  std::optional<ScopedSystemCall<&SystemCalls::read>> failing_read(FailingRead);
  char buffer[10240];
  EXPECT_EQ(BlockRead(file, buffer, sizeof buffer), 10240u);
  // The first block leaves 15000 - 10240 = 4760 of the budget. This call gets those, asks again
  // for the rest of the block and meets EIO, which becomes 100 for a read.
  EXPECT_EQ(BlockRead(file, buffer, sizeof buffer), 4760u);
  EXPECT_TRUE(IoErrorPending());
  EXPECT_EQ(BlockRead(file, buffer, sizeof buffer), 0u);  // nothing while pending
  EXPECT_TRUE(EndOfFile(file));                           // so a read loop ends
  failing_read.reset();
  EXPECT_EQ(IoResult(), 100);
  CloseFile(file);
}

TEST_F(Files, APendingErrorStopsOperationsButNotClosing) {
  const std::string name = dir_.Write("p.bin", "abc");
  BinaryFile open_file, later;
  ASSERT_EQ(OpenIn(open_file, name, 2), 0);
  AssignFile(later, dir_.File("missing"));
  ResetFile(later);
  ASSERT_TRUE(IoErrorPending());
  // While 2 is pending nothing happens and the first code stays.
  MakeDirectory(dir_.File("newdir"));
  AssignFile(later, name);
  ResetFile(later);
  EXPECT_EQ(later.descriptor, -1);
  char buffer[4];
  EXPECT_EQ(BlockRead(open_file, buffer, 3), 0u);
  // Closing releases the descriptor and the lock, leaving the code as it is.
  CloseFile(open_file);
  EXPECT_EQ(open_file.descriptor, -1);
  EXPECT_EQ(IoResult(), 2);
  EXPECT_EQ(IoResult(), 0);  // reading the code cleared it
  EXPECT_NE(access(dir_.File("newdir").c_str(), F_OK), 0);
  ASSERT_EQ(OpenIn(later, name, 2), 0);  // the lock was released
  CloseFile(later);
}

TEST_F(Files, RewriteAndWrite) {
  const std::string name = dir_.Write("w.bin", "old contents");
  BinaryFile file;
  AssignFile(file, name);
  RewriteFile(file);
  // Without truncation the three bytes would overwrite only the start and leave "new contents".
  EXPECT_EQ(BlockWrite(file, "new", 3), 3u);
  CloseFile(file);
  EXPECT_EQ(IoResult(), 0);
  EXPECT_EQ(ReadFile(name), "new");
}

TEST_F(Files, TextFilesWriteCrLfAndReadEitherLineEnd) {
  const std::string name = dir_.File("t.txt");
  TextFile out;
  AssignText(out, name);
  RewriteText(out);
  // The literal is split because a hex escape takes in every hex digit that follows, and the e is
  // one. The CP437 bytes reach the file unconverted.
  WriteLine(out,
            "Gr\x81\xE1"
            "e");
  WriteText(out, "a");
  WriteLine(out, "b");
  CloseText(out);
  ASSERT_EQ(IoResult(), 0);
  EXPECT_EQ(ReadFile(name),
            "Gr\x81\xE1"
            "e\r\nab\r\n");

  AppendText(out);
  WriteText(out, "last");
  CloseText(out);
  EXPECT_EQ(ReadFile(name),
            "Gr\x81\xE1"
            "e\r\nab\r\nlast");

  dir_.Write("mixed.txt", "one\r\ntwo\n\nthree\r\n" + std::string(5000, 'x') + "\nend");
  TextFile in;
  AssignText(in, dir_.File("mixed.txt"));
  ResetText(in);
  std::vector<std::string> lines;
  std::string line;
  while (!EndOfText(in) && ReadLine(in, line)) lines.push_back(line);
  // Reading past the end sets no code: one set here would stay pending and be seen below instead
  // of 103.
  EXPECT_FALSE(ReadLine(in, line));
  CloseText(in);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"one", "two", "", "three", std::string(5000, 'x'), "end"}));
  WriteText(in, "x");  // closed
  EXPECT_EQ(IoResult(), 103);
}

TEST_F(Files, NamedOperations) {
  const std::string a = dir_.Write("a.txt", "a");
  const std::string b = dir_.Write("b.txt", "b");
  // The host's plain rename replaces an existing target silently, so it would not give this 5 by
  // itself.
  RenameFile(a, b);  // never replaces
  EXPECT_EQ(IoResult(), 5);
  EXPECT_EQ(ReadFile(b), "b");
  RenameFile(a, dir_.File("c.txt"));
  EXPECT_EQ(IoResult(), 0);
  RenameFile(a, dir_.File("d.txt"));
  EXPECT_EQ(IoResult(), 2);

  ASSERT_EQ(chmod(b.c_str(), 0444), 0);
  // Linux goes by the directory's permissions when unlinking, so the file's own mode has to be
  // checked for this refusal.
  EraseFile(b);  // read-only, as on Windows
  EXPECT_EQ(IoResult(), 5);
  SetFileAttributes(b, 0);
  // Attribute calls report through SearchStatus(), not IoResult(). A writable plain file reads
  // back as kAttrArchive; the 0 for a missing one comes with status 18.
  EXPECT_EQ(SearchStatus(), 0);
  EXPECT_EQ(GetFileAttributes(b), kAttrArchive);
  EraseFile(b);
  EXPECT_EQ(IoResult(), 0);
  EraseFile(b);
  EXPECT_EQ(IoResult(), 2);
  EXPECT_EQ(GetFileAttributes(b), 0);
  EXPECT_EQ(SearchStatus(), 18);

  const std::string sub = dir_.File("sub");
  MakeDirectory(sub);
  EXPECT_EQ(IoResult(), 0);
  MakeDirectory(sub);
  EXPECT_EQ(IoResult(), 5);
  MakeDirectory(dir_.File("x/y"));
  EXPECT_EQ(IoResult(), 3);
  EXPECT_EQ(GetFileAttributes(sub), kAttrDirectory);
  EraseFile(sub);
  EXPECT_EQ(IoResult(), 5);
  dir_.Write("sub/f", "");
  RemoveDirectory(sub);
  EXPECT_EQ(IoResult(), 5);  // not empty
  EraseFile(sub + "\\f");
  RemoveDirectory(sub);
  EXPECT_EQ(IoResult(), 0);
  RemoveDirectory(sub);
  EXPECT_EQ(IoResult(), 3);
}

TEST_F(Files, ChangeDirectory) {
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ChangeDirectory("");  // changes nothing
  EXPECT_EQ(IoResult(), 0);
  ChangeDirectory(dir_.File("missing"));
  EXPECT_EQ(IoResult(), 3);
  ChangeDirectory(dir_.Write("file", ""));
  EXPECT_EQ(IoResult(), 3);
  ChangeDirectory("E:\\");
  EXPECT_EQ(IoResult(), 3);
  ChangeDirectory(dir_.path());
  EXPECT_EQ(IoResult(), 0);
  // The directory still holds the file written above, so the code for the current directory comes
  // before the 5 for one that is not empty.
  RemoveDirectory(".");  // the current directory
  EXPECT_EQ(IoResult(), 16);
  // The current directory belongs to the whole process, so later tests would otherwise start from
  // this test's directory.
  ASSERT_EQ(chdir(here), 0);
}

}  // namespace
}  // namespace morvane

/*
 * Checks the helpers for directories, files, drives, memory figures and single bits. Real files
 * are made in a temporary directory, while read failures, disk figures and heap sizes are faked by
 * replacing a system call or the heap reading. Two pieces of state run through the whole process:
 * the pending I/O error, which IoResult returns and clears, and the file-open mode. An error left
 * pending changes what a later helper does, so the tests check both the result and what is left
 * behind, and the fixture resets this state around each test.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <morvane/support/file_helpers.h>
#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/disk.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/heap.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "common/fixed_heap.h"
#include "common/temp_dir.h"

namespace morvane {
namespace {

using morvane::testing::TempDir;

// The drive form the platform gives a host path ("/tmp/x" -> "C:\tmp\x").
std::string DriveForm(const std::string& host_path) {
  // The path must be absolute: its first "/" becomes the backslash that follows "C:".
  std::string text = "C:";
  text += host_path;
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

// Asks the host and not the helpers under test, and returns a std::string, so paths beyond 255
// bytes come back whole.
std::string HostCurrentDirectory() {
  return std::filesystem::current_path().string();
}

// Keeps the test process's current directory and file-open mode across a test,
// and starts each with no I/O error pending.
class FileHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An open descriptor leads back to the directory whatever its path is and however long.
    // O_CLOEXEC keeps it out of the programs that a test starts.
    saved_directory_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(saved_directory_, 0);
    saved_mode_ = FileOpenMode();
    // Called only to clear an error that an earlier test may have left; the value does not matter.
    IoResult();
  }
  void TearDown() override {
    SetFileOpenMode(saved_mode_);
    // The descriptor has to be used before it is closed on the next line, since fchdir needs it
    // open.
    EXPECT_EQ(fchdir(saved_directory_), 0);
    close(saved_directory_);
    IoResult();
  }

 private:
  // Stays -1 until SetUp has opened the directory.
  int saved_directory_ = -1;
  std::uint8_t saved_mode_ = 0;
};

TEST_F(FileHelpersTest, DirectoryExistsGivesTheFullPathInDriveForm) {
  TempDir temp;
  std::filesystem::create_directory(temp.File("sub"));
  temp.Write("file.txt", "x");
  ASSERT_EQ(chdir(temp.path().c_str()), 0);

  // An empty text stands for the current directory and is filled in with its full path.
  ShortText current;
  EXPECT_TRUE(DirectoryExists(current));
  EXPECT_EQ(current, DriveForm(temp.path()));

  ShortText sub = "sub";
  EXPECT_TRUE(DirectoryExists(sub));
  EXPECT_EQ(sub, DriveForm(temp.path() + "/sub"));
  // To find the full path the helper may have to move around, so the test makes sure that the
  // process is back where it was.
  EXPECT_EQ(HostCurrentDirectory(), temp.path());

  // A host path is accepted too; ".." and the closing slash are resolved, so the answer is the
  // plain path of "sub".
  ShortText posix_form(temp.path() + "/sub/../sub/");
  EXPECT_TRUE(DirectoryExists(posix_form));
  EXPECT_EQ(posix_form, DriveForm(temp.path() + "/sub"));

  ShortText root = "C:\\";
  EXPECT_TRUE(DirectoryExists(root));
  EXPECT_EQ(root, "C:\\");

  // A plain file, a missing name, an absent drive and a path that leads nowhere all fail alike:
  // the text keeps what the caller wrote and no error stays pending.
  for (const char* name : {"file.txt", "missing", "D:\\", "sub\\file.txt"}) {
    SCOPED_TRACE(name);
    ShortText text = name;
    EXPECT_FALSE(DirectoryExists(text));
    EXPECT_EQ(text, name);
    EXPECT_FALSE(IoErrorPending());
  }
  EXPECT_EQ(HostCurrentDirectory(), temp.path());
}

TEST_F(FileHelpersTest, DirectoryExistsFailsAndClearsAnErrorPendingBefore) {
  TempDir temp;
  // The directory exists, so only the pending error can make the call fail. The call also uses
  // that error up, so a repeated call would start without one.
  SetIoError(kIoReadError);
  ShortText name(temp.path());
  EXPECT_FALSE(DirectoryExists(name));
  EXPECT_EQ(name, temp.path());
  EXPECT_FALSE(IoErrorPending());
}

// The current directory comes back by descriptor, so neither a path that CP437
// cannot show nor one longer than a short text gets in the way.
TEST_F(FileHelpersTest, DirectoryExistsRestoresCurrentDirectoriesItsTextCannotName) {
  TempDir temp;
  // Six bytes of UTF-8 that make two characters, which is why two question marks are expected
  // further down.
  const std::string foreign = temp.File("\xE6\x97\xA5\xE6\x9C\xAC");  // CJK: not in CP437
  std::filesystem::create_directories(foreign + "/inner");
  std::string long_path = temp.path();
  while (long_path.size() <= 300) long_path += "/" + std::string(40, 'd');
  std::filesystem::create_directories(long_path + "/inner");

  for (const std::string& directory : {foreign, long_path}) {
    SCOPED_TRACE(directory);
    ASSERT_EQ(chdir(directory.c_str()), 0);
    ShortText current;
    EXPECT_TRUE(DirectoryExists(current));
    // A relative name is enough to reach the directory even where the full path does not fit a
    // short text or cannot be shown in it.
    ShortText inner = "inner";
    EXPECT_TRUE(DirectoryExists(inner));
    EXPECT_EQ(HostCurrentDirectory(), directory);
    // The way back must also work after a failed lookup, not only after a successful one.
    ShortText missing = "missing";
    EXPECT_FALSE(DirectoryExists(missing));
    EXPECT_EQ(HostCurrentDirectory(), directory);
  }
  // The foreign characters come back as "?", the long path cut at 255.
  ASSERT_EQ(chdir(foreign.c_str()), 0);
  ShortText shown;
  ASSERT_TRUE(DirectoryExists(shown));
  EXPECT_EQ(shown, DriveForm(temp.path()) + "\\??");
  EXPECT_FALSE(DirectoryExists(shown));  // a shown "?" names nothing
  ASSERT_EQ(chdir(long_path.c_str()), 0);
  shown.Clear();
  ASSERT_TRUE(DirectoryExists(shown));
  EXPECT_EQ(shown.size(), 255u);
  // The expected text is built as a std::string, which has no limit, and then cut, so it shows
  // that the first 255 bytes are the ones kept.
  EXPECT_EQ(shown, DriveForm(long_path).substr(0, 255));
}

TEST_F(FileHelpersTest, OpenForReadingOpensSharedAndRestoresTheMode) {
  TempDir temp;
  const std::string path = temp.Write("data.bin", "hello");
  // An exclusive read-write mode is set beforehand so that a helper leaving its own reading mode
  // behind would be noticed.
  SetFileOpenMode(kOpenReadWriteExclusive);
  BinaryFile file;
  ASSERT_TRUE(OpenForReading(file, ShortText(path)));
  EXPECT_EQ(FileOpenMode(), kOpenReadWriteExclusive);
  char buffer[16] = {};
  EXPECT_EQ(BlockRead(file, buffer, sizeof buffer), 5u);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  CloseFile(file);
  EXPECT_FALSE(IoErrorPending());

  // A directory, a missing file and a drive that does not exist: the mode must be put back on the
  // failing path as well.
  for (const std::string& name : {temp.path(), temp.File("missing"), std::string("D:\\x")}) {
    SCOPED_TRACE(name);
    BinaryFile other;
    EXPECT_FALSE(OpenForReading(other, ShortText(name)));
    EXPECT_EQ(FileOpenMode(), kOpenReadWriteExclusive);
    EXPECT_FALSE(IoErrorPending());
  }
}

// Another process opens the file while this one holds it.
TEST_F(FileHelpersTest, OpenForReadingAgainstAFileHeldByAnotherProcess) {
  TempDir temp;
  const std::string path = temp.Write("held.bin", "contents");
  struct Case {
    std::uint8_t holder_mode;
    const char* expected;
  } const cases[] = {
      // Held exclusively: the attempt in mode 0 and the one in mode 64 both fail.
      {kOpenReadWriteExclusive, "open=0 mode=2 pending=0 first=0\n"},
      // Held for reading: the first attempt, in mode 0, succeeds.
      {kOpenReadShareRead, "open=1 mode=2 pending=0 first=1\n"},
      {kOpenReadShareAll, "open=1 mode=2 pending=0 first=1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.holder_mode));
    // ResetFile opens in whatever mode is set at that moment, so the holder's mode must be set
    // before it.
    SetFileOpenMode(c.holder_mode);
    BinaryFile held;
    AssignFile(held, path);
    ResetFile(held);
    ASSERT_EQ(IoResult(), kIoOk);
    // The file must stay open until the other process has finished; closing it earlier would leave
    // the probe nothing to run into.
    const auto result =
        morvane::testing::RunProcess({morvane::testing::ProbePath("files_open_for_reading"), path});
    CloseFile(held);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, c.expected);
  }
}

TEST_F(FileHelpersTest, DeleteFileForced) {
  TempDir temp;
  const std::string read_only = temp.Write("read-only.txt", "x");
  ASSERT_EQ(chmod(read_only.c_str(), 0444), 0);
  // A plain deletion refuses the read-only entry, as on Windows.
  EraseFile(read_only);
  // Reading the error here also clears it. Left pending, it would stop the forced deletion below,
  // as the end of this test shows.
  ASSERT_EQ(IoResult(), kIoAccessDenied);

  EXPECT_EQ(DeleteFileForced(ShortText(read_only)), kIoOk);
  EXPECT_FALSE(std::filesystem::exists(read_only));
  // The second deletion finds nothing; the code comes back as the return value and does not stay
  // pending as well.
  EXPECT_EQ(DeleteFileForced(ShortText(read_only)), kIoFileNotFound);
  EXPECT_FALSE(IoErrorPending());

  // An error pending before the call stops the deletion and is the answer.
  const std::string kept = temp.Write("kept.txt", "x");
  SetIoError(kIoWriteError);
  EXPECT_EQ(DeleteFileForced(ShortText(kept)), kIoWriteError);
  EXPECT_TRUE(std::filesystem::exists(kept));
  EXPECT_FALSE(IoErrorPending());
}

// Opens in the current mode, as the comparison does, so that the cases can be
// run in each of the three modes.
class FilesEqualTest : public FileHelpersTest,
                       public ::testing::WithParamInterface<std::uint8_t> {};

// The body runs once for each open mode in the list below. The contents are built around blocks of
// 8192 bytes, so that a difference or an end of file falls at the start, within the last block or
// exactly on a boundary.
TEST_P(FilesEqualTest, ComparesContentsInBlocks) {
  const std::uint8_t mode = GetParam();
  TempDir temp;
  const std::string block(8192, 'a');
  std::string varied;
  // 20000 bytes are two full blocks and one of 3616. The pattern repeats every 251 bytes, which
  // does not divide 8192, so each block begins at another point of it and mixed-up blocks would
  // not look equal.
  for (int k = 0; k < 20000; ++k) varied += static_cast<char>(k * 7 % 251);
  std::string varied_late = varied;
  // Flips one bit of the very last byte, so only a comparison that goes through to the end can
  // find it.
  varied_late[19999] ^= 1;
  std::string varied_early = varied;
  varied_early[0] ^= 1;

  const std::string one = temp.Write("one", varied);
  const std::string same = temp.Write("same", varied);
  const std::string late = temp.Write("late", varied_late);
  const std::string early = temp.Write("early", varied_early);
  const std::string single = temp.Write("single", block);
  const std::string twice = temp.Write("twice", block + block);
  const std::string twice_too = temp.Write("twice_too", block + block);
  const std::string empty = temp.Write("empty", "");
  const std::string empty_too = temp.Write("empty_too", "");
  const std::string missing = temp.File("missing");

  // A file compared with itself is open twice at the same time. In the exclusive mode the second
  // open is refused and the answer is false; the two sharing modes give true.
  struct Case {
    std::string first;
    std::string second;
    bool expected;
  } const cases[] = {
      {one, same, true},
      {single, single, mode != kOpenReadWriteExclusive},  // the same file twice
      {one, one, mode != kOpenReadWriteExclusive},
      {twice, twice_too, true},  // ends exactly on a block boundary
      {one, late, false},        // differs in the last block
      {one, early, false},
      {single, twice, false},  // 8192 bytes against 16384 that begin alike
      {twice, single, false},
      {empty, empty_too, false},  // two empty files are not equal
      {empty, one, false},
      {one, missing, false},
      {missing, one, false},
      {one, temp.path(), false},  // a directory cannot be opened
  };
  SetFileOpenMode(mode);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " / " + c.second);
    EXPECT_EQ(FilesEqual(ShortText(c.first), ShortText(c.second)), c.expected);
    EXPECT_FALSE(IoErrorPending());
    // The comparison opens in the caller's mode and must leave it as it found it, whether or not
    // the files could be opened.
    EXPECT_EQ(FileOpenMode(), mode);
  }

  // Both files are closed again, also the first when the second could not be
  // opened: an exclusive open of each succeeds afterwards.
  SetFileOpenMode(kOpenReadWriteExclusive);
  // A file still held by the comparison would refuse the exclusive open, so a success here shows
  // that it was closed.
  for (const std::string& name : {one, same}) {
    BinaryFile file;
    AssignFile(file, name);
    ResetFile(file);
    EXPECT_EQ(IoResult(), kIoOk) << name;
    CloseFile(file);
  }
}

INSTANTIATE_TEST_SUITE_P(OpenModes, FilesEqualTest,
                         ::testing::Values(kOpenReadShareRead, kOpenReadWriteExclusive,
                                           kOpenReadShareAll));

// Counts the reads that may still succeed. It has to be set before the replacement below is put in
// place.
int failing_reads_left = 0;
ssize_t ReadFailingAfterTwoBlocks(int descriptor, void* buffer, std::size_t count) {
  // The count is tested first and lowered afterwards: starting from 2, the calls see 2 and 1 and
  // go through, the third sees 0 and fails, and so do those after it.
  if (failing_reads_left-- <= 0) {
    // A failing read reports its cause through errno, so the replacement must set it as well as
    // return -1.
    errno = EIO;
    return -1;
  }
  return read(descriptor, buffer, count);
}

TEST_F(FileHelpersTest, FilesEqualLeavesAReadFailurePending) {
  TempDir temp;
  // 30000 bytes need more than one block, so the comparison has to read again after the first
  // equal pair and then meets the failure.
  const std::string contents(30000, 'z');
  const std::string a = temp.Write("a", contents);
  const std::string b = temp.Write("b", contents);
  failing_reads_left = 2;  // the first pair of blocks is read, then reads fail
  bool equal = true;
  {
    // Put in place only for the comparison, inside its own block, so that creating the files and
    // the checks afterwards do not run with failing reads.
    ScopedSystemCall<&SystemCalls::read> failing_read(ReadFailingAfterTwoBlocks);
    equal = FilesEqual(ShortText(a), ShortText(b));
  }
  EXPECT_FALSE(equal);
  // A file that cannot be opened leaves nothing pending, but a failed read does. The caller can
  // therefore tell "different" from "could not be read", and has to fetch the error before the
  // next file call.
  EXPECT_EQ(IoResult(), kIoReadError);
}

TEST_F(FileHelpersTest, MakeDirectoryPathCreatesEveryLevel) {
  TempDir temp;
  MakeDirectoryPath(ShortText(DriveForm(temp.path()) + "\\one\\two\\three"));
  EXPECT_TRUE(std::filesystem::is_directory(temp.File("one/two/three")));
  EXPECT_FALSE(IoErrorPending());

  // Levels that exist already are passed over; "/" separates levels too.
  MakeDirectoryPath(ShortText(temp.path() + "/one/two/four/five/"));
  EXPECT_TRUE(std::filesystem::is_directory(temp.File("one/two/four/five")));
  EXPECT_FALSE(IoErrorPending());

  ASSERT_EQ(chdir(temp.path().c_str()), 0);
  // The opposite of DirectoryExists and DeleteFileForced, where an error pending beforehand stops
  // the work.
  SetIoError(kIoReadError);  // cleared first, so it stops nothing
  MakeDirectoryPath("rel\\a\\b");
  EXPECT_TRUE(std::filesystem::is_directory(temp.File("rel/a/b")));
  EXPECT_FALSE(IoErrorPending());

  // A level below a file fails, and the ones after it are still attempted.
  temp.Write("plain", "x");
  // "plain" is a file, so neither level below it can be made. The helper reports nothing, and a
  // caller that needs the directory has to check for it.
  MakeDirectoryPath("plain\\x\\y");
  EXPECT_FALSE(std::filesystem::exists(temp.File("plain/x")));
  EXPECT_FALSE(IoErrorPending());

  // The current directory is still the temporary one, so anything wrongly made for an empty path
  // would show up in this count.
  const auto entries = [&] {
    return std::distance(std::filesystem::directory_iterator(temp.path()),
                         std::filesystem::directory_iterator());
  };
  const auto before = entries();
  MakeDirectoryPath("");
  EXPECT_EQ(entries(), before);
  EXPECT_FALSE(IoErrorPending());
}

TEST_F(FileHelpersTest, MakeDirectoryPathOfTheLongestText) {
  TempDir temp;
  // Each round adds 30 bytes, so from a start below 225 the loop ends between 225 and 254. One
  // separator and up to 29 'q' then fill the path to exactly 255, the longest a short text can
  // hold.
  std::string path = DriveForm(temp.path());
  while (path.size() < 225) path.append("\\").append(29, 'p');
  path.append("\\");
  path.append(255 - path.size(), 'q');
  ASSERT_EQ(path.size(), 255u);
  MakeDirectoryPath(ShortText(path));
  // Drops "C:" and turns the separators round, the reverse of DriveForm, so that the host can look
  // the directory up.
  std::string host = path.substr(2);
  std::replace(host.begin(), host.end(), '\\', '/');
  EXPECT_TRUE(std::filesystem::is_directory(host));  // the last level too
}

TEST(FileHelpersTextTest, AttributeText) {
  // Each of the six low bits has a fixed place in the text and shows a dash when clear: 33 is 32 +
  // 1 and gives the A and the R. The two high bits have no letter, so 0xC0 looks like 0.
  struct Case {
    std::uint8_t attributes;
    const char* expected;
  } const cases[] = {
      {0, "------"}, {63, "RHSVDA"}, {33, "R----A"},   {16, "----D-"},
      {1, "R-----"}, {32, "-----A"}, {0xC0, "------"}, {0xFF, "RHSVDA"},
  };
  for (const Case& c : cases) EXPECT_EQ(AttributeText(c.attributes), c.expected);
}

TEST_F(FileHelpersTest, CurrentDriveAndDirectory) {
  TempDir temp;
  ASSERT_EQ(chdir(temp.path().c_str()), 0);
  EXPECT_EQ(CurrentDriveRoot(), "C:\\");
  // Drives are numbered from 1 for A, so C is 3.
  EXPECT_EQ(CurrentDriveNumber(), 3);
  EXPECT_EQ(CurrentDirectoryName(), DriveForm(temp.path()));
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_EQ(CurrentDriveRoot(), "C:\\");
  // For the root the name is "C:\Root" and not a bare "C:\", so it cannot be used as a path
  // without a check.
  EXPECT_EQ(CurrentDirectoryName(), "C:\\Root");
}

// A file system of one-byte blocks, faked_bytes of them, all free; -1 fails the query.
std::int64_t faked_bytes = 0;
int FakedFileSystem(const char*, struct statvfs* figures) {
  if (faked_bytes < 0) {
    errno = EIO;
    return -1;
  }
  *figures = {};
  figures->f_frsize = 1;
  // The total and the free figure are the same, so one expected number serves both DiskFreeKB and
  // DiskSizeKB.
  figures->f_blocks = figures->f_bavail = static_cast<fsblkcnt_t>(faked_bytes);
  return 0;
}

TEST(DiskTest, KilobytesAreRoundedUpAndKeptInRange) {
  // A started kilobyte counts as a whole one: 1025 bytes give 2. 2^41 - 1024 bytes are exactly
  // 2147483647 kilobytes, the most a signed 32-bit number holds; one byte more would round up to
  // 2147483648 and is held at the limit.
  struct Case {
    std::int64_t bytes;
    std::int32_t kilobytes;
  } const cases[] = {
      {1, 1},
      {1024, 1},
      {1025, 2},
      {std::int64_t{5} << 30, 5242880},
      {0, 0},
      {-1, 0},  // the query failed
      {(std::int64_t{1} << 41) - 1024, 2147483647},
      {(std::int64_t{1} << 41) - 1023, 2147483647},  // 2147483648 kilobytes: too many
      {std::numeric_limits<std::int64_t>::max(), 2147483647},
  };
  ScopedSystemCall<&SystemCalls::statvfs> faked_disk(FakedFileSystem);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    faked_bytes = c.bytes;
    EXPECT_EQ(DiskFreeKB(), c.kilobytes);
    EXPECT_EQ(DiskSizeKB(), c.kilobytes);
  }
}

// The real figures differ from host to host, so only the relations between them can be checked.
TEST(DiskTest, FiguresOfTheRealCurrentDrive) {
  const std::int32_t size = DiskSizeKB();
  const std::int32_t free = DiskFreeKB();
  EXPECT_GT(size, 0);
  EXPECT_GE(free, 0);
  EXPECT_LE(free, size);
}

TEST(FreeMemoryTest, KilobytesKeptToSixteenBits) {
  // Here a started kilobyte is dropped, so 1023 bytes give 0, and only the low sixteen bits of the
  // result are kept: 64 MB are 65536 kilobytes and give 0. 8 GB are first held at 2^31 - 1 bytes,
  // or 2097151 kilobytes, whose low sixteen bits are 65535.
  struct Case {
    std::int64_t bytes;
    std::uint16_t kilobytes;
  } const cases[] = {
      {0, 64},  // (0 + 65536) div 1024
      {1023, 0},
      {1024, 1},
      {655360, 640},
      {(std::int64_t{64} << 20) - 1024, 65535},
      {std::int64_t{64} << 20, 0},  // 64 MB and more wrap around
      {(std::int64_t{64} << 20) + 5 * 1024, 5},
      {std::int64_t{8} << 30, 65535},  // beyond the signed 32-bit count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    testing::HeapReadings readings;
    readings.free_chunks = static_cast<std::size_t>(c.bytes);
    // Made anew in each round, so every case is measured against its own reading.
    testing::FixedHeap heap(readings);
    EXPECT_EQ(FreeMemoryKB(), c.kilobytes);
  }
}

TEST(VolumeLabelTest, NoLabelEntriesOnThisPlatform) {
  EXPECT_EQ(VolumeLabel('C'), "No Label");
  EXPECT_EQ(VolumeLabel('c'), "No Label");
  EXPECT_EQ(VolumeLabel('Q'), "No Label");  // a drive that is not ready
}

TEST(BitTest, SixteenBitsAndNothingBeyond) {
  for (std::uint8_t bit = 0; bit < 16; ++bit) {
    std::uint16_t value = 0;
    SetBit(value, bit);
    EXPECT_EQ(value, 1u << bit);
    EXPECT_TRUE(BitIsSet(value, bit));
    // The operator ~ works on an int, so the result is cast back to sixteen bits before it is
    // passed on.
    EXPECT_FALSE(BitIsSet(static_cast<std::uint16_t>(~value), bit));
    std::uint16_t all = 0xFFFF;
    ClearBit(all, bit);
    EXPECT_EQ(all, 0xFFFF ^ (1u << bit));
  }
  // The list holds numbers that would fall back on a valid bit if the shift count were reduced
  // modulo 16 or 32. Taken as bit 0, for example, 16 would turn 0x1234 into 0x1235.
  for (std::uint8_t bit : {16, 17, 31, 32, 33, 47, 48, 63, 64, 255}) {
    SCOPED_TRACE(static_cast<int>(bit));
    std::uint16_t value = 0x1234;
    EXPECT_FALSE(BitIsSet(0xFFFF, bit));
    SetBit(value, bit);
    EXPECT_EQ(value, 0x1234);
    ClearBit(value, bit);
    EXPECT_EQ(value, 0x1234);
  }
}

TEST(SmallHelpersTest, MaxOfAndVideoTests) {
  EXPECT_EQ(MaxOf(-1, 0), 0);
  EXPECT_EQ(MaxOf(5, -7), 5);
  // The two extremes lie further apart than 32 bits can express, so comparing them by subtraction
  // would overflow.
  EXPECT_EQ(
      MaxOf(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()),
      std::numeric_limits<std::int32_t>::max());
  EXPECT_FALSE(VgaPresent());
  EXPECT_FALSE(EgaPresent());
}

}  // namespace
}  // namespace morvane

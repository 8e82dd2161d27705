// The checksum file writer under faults: whatever fails, the previous record is
// there byte for byte with its permission bits (or no file when there was none),
// and no temporary is left. Faults are injected through the system-call table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <morvane/crc/checksum_file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "common/temp_dir.h"

namespace morvane {
namespace {

using testing::TempDir;

constexpr const char* kPrevious = "$00000000\r\nthe previous record\r\n";
constexpr mode_t kPreviousMode = 0640;

std::vector<std::string> EntriesOf(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// Only regular files other than the standard streams count (not the console).
bool IsRegularFileDescriptor(int descriptor) {
  struct stat status {};
  return descriptor > 2 && fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

std::size_t write_budget = 0;
ssize_t WriteUntilTheDiskIsFull(int descriptor, const void* bytes, size_t count) {
  if (!IsRegularFileDescriptor(descriptor)) return kHostSystemCalls.write(descriptor, bytes, count);
  if (write_budget == 0) {
    errno = ENOSPC;
    return -1;
  }
  count = std::min(count, write_budget);
  write_budget -= count;
  return kHostSystemCalls.write(descriptor, bytes, count);
}

// A delayed write error reported by close: the descriptor is released anyway.
int CloseReportingAnError(int descriptor) {
  const bool written =
      IsRegularFileDescriptor(descriptor) && (fcntl(descriptor, F_GETFL) & O_ACCMODE) == O_WRONLY;
  const int result = kHostSystemCalls.close(descriptor);
  if (!written) return result;
  errno = EIO;
  return -1;
}

int FailingFsync(int) {
  errno = EIO;
  return -1;
}
int FailingRename(const char*, const char*) {
  errno = EXDEV;
  return -1;
}
int FailingRenameAt(int, const char*, int, const char*, unsigned) {
  errno = EXDEV;
  return -1;
}

class ChecksumFileSafetyTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(IoResult(), kIoOk) << "the writer left an I/O error pending";
  }

  std::string Record() const { return dir_.File("PROG.xXx"); }

  void WritePrevious() {
    dir_.Write("PROG.xXx", kPrevious);
    ASSERT_EQ(chmod(Record().c_str(), kPreviousMode), 0);
  }

  // Runs the writer with and without a previous record, each time on a fresh
  // program; each run must leave the directory as it found it. An exception
  // (from the digest) must pass on exactly when one is expected.
  void ExpectNothingLost(const std::string& fault, bool exception = false,
                         void (*before_each)() = nullptr) {
    for (const bool previous : {true, false}) {
      SCOPED_TRACE(fault + (previous ? ", with a previous record" : ", without one"));
      std::filesystem::remove(Record());
      if (previous) WritePrevious();
      dir_.Write("PROG.exe", kProgram);
      if (before_each) before_each();
      const std::vector<std::string> before = EntriesOf(dir_.path());
      bool thrown = false;
      try {
        WriteChecksumFile(ShortText(dir_.File("PROG")));
      } catch (const std::system_error& error) {
        thrown = true;
        EXPECT_EQ(error.code(), std::errc::io_error);
        IoResult();
      }
      EXPECT_EQ(thrown, exception);
      EXPECT_EQ(EntriesOf(dir_.path()), before);
      if (previous) {
        EXPECT_EQ(testing::ReadFile(Record()), kPrevious);
        EXPECT_EQ(ModeOf(Record()), kPreviousMode);
      }
    }
  }

  TempDir dir_;
  static inline const std::string kProgram = std::string(30000, 'p');
  std::string program_ = dir_.Write("PROG.exe", kProgram);
};

TEST_F(ChecksumFileSafetyTest, ReplacesThePreviousRecordKeepingItsPermissionBits) {
  WritePrevious();
  if (geteuid() == 0) {  // only root may give the record to another owner
    ASSERT_EQ(chown(Record().c_str(), 65534, 65534), 0);
  }
  struct stat old_record {};
  ASSERT_EQ(stat(Record().c_str(), &old_record), 0);
  WriteChecksumFile(ShortText(dir_.File("PROG")));
  const std::string text = testing::ReadFile(Record());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12);
  EXPECT_EQ(text.substr(0, 11), "$920182CF\r\n");
  EXPECT_EQ(ModeOf(Record()), kPreviousMode);
  struct stat new_record {};
  ASSERT_EQ(stat(Record().c_str(), &new_record), 0);
  EXPECT_NE(new_record.st_ino, old_record.st_ino) << "replaced, not rewritten in place";
  EXPECT_EQ(new_record.st_uid, old_record.st_uid);
  EXPECT_EQ(new_record.st_gid, old_record.st_gid);
  EXPECT_EQ(EntriesOf(dir_.path()), (std::vector<std::string>{"PROG.exe", "PROG.xXx"}));
}

TEST_F(ChecksumFileSafetyTest, WriteFlushCloseAndRenameFailuresKeepThePreviousRecord) {
  for (const std::size_t budget : {0, 60, 200}) {
    write_budget = budget;
    ScopedSystemCall<&SystemCalls::write> full_disk(WriteUntilTheDiskIsFull);
    ExpectNothingLost("disk full after " + std::to_string(budget) + " bytes");
  }
  {
    ScopedSystemCall<&SystemCalls::close> failing(CloseReportingAnError);
    ExpectNothingLost("close fails");
  }
  {
    ScopedSystemCall<&SystemCalls::fsync> failing(FailingFsync);
    ExpectNothingLost("flush fails");
  }
  {
    ScopedSystemCall<&SystemCalls::rename> failing(FailingRename);
    ScopedSystemCall<&SystemCalls::renameat2> failing_at(FailingRenameAt);
    ExpectNothingLost("rename fails");
  }
}

// Changes to the program while the record is made. The CRC pass reads the program
// in blocks of 10240 bytes; the MD5 pass maps it whole.
enum class ProgramChange { kCut, kCutByOne, kTouched, kReplaced };
std::string program_path;
ProgramChange program_change;
std::size_t change_after_bytes = 0;  // of the CRC pass; 30000: between the passes
std::size_t bytes_read = 0;

void ChangeProgram() {
  switch (program_change) {
    case ProgramChange::kCut:
      EXPECT_EQ(truncate(program_path.c_str(), 5000), 0);
      break;
    case ProgramChange::kCutByOne:
      EXPECT_EQ(truncate(program_path.c_str(), 29999), 0);
      break;
    case ProgramChange::kTouched: {
      const struct timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, program_path.c_str(), long_ago, 0), 0);
      break;
    }
    case ProgramChange::kReplaced: {  // the same size and times, another file
      struct stat status {};
      ASSERT_EQ(stat(program_path.c_str(), &status), 0);
      const std::string other = program_path + ".new";
      {
        std::ofstream out(other, std::ios::binary);
        out << std::string(30000, 'q');
      }
      const struct timespec times[2] = {status.st_atim, status.st_mtim};
      ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
      ASSERT_EQ(rename(other.c_str(), program_path.c_str()), 0);
      break;
    }
  }
}

// Reads of the program as the host does them, changing it once the CRC pass has
// read change_after_bytes of it.
ssize_t ReadThenChange(int descriptor, void* buffer, size_t count) {
  const ssize_t got = read(descriptor, buffer, count);
  if (got > 0 && IsRegularFileDescriptor(descriptor) && bytes_read < change_after_bytes &&
      (bytes_read += static_cast<std::size_t>(got)) >= change_after_bytes)
    ChangeProgram();
  return got;
}

// Maps as the host does, then changes the program under the new mapping.
void* MapThenChange(void* address, size_t length, int protection, int flags, int descriptor,
                    off_t offset) {
  void* view = mmap(address, length, protection, flags, descriptor, offset);
  if (view != MAP_FAILED) ChangeProgram();
  return view;
}

TEST_F(ChecksumFileSafetyTest, AProgramChangedWhileTheRecordIsMadeGetsNoRecord) {
  program_path = dir_.File("PROG.exe");
  struct Case {
    const char* name;
    ProgramChange change;
    std::size_t after_bytes;  // 0: right after the MD5 pass maps it
    bool exception;
  };
  const Case cases[] = {
      {"cut during the CRC pass", ProgramChange::kCut, 10240, false},
      {"cut between the passes", ProgramChange::kCut, 30000, false},
      {"cut by one byte between the passes", ProgramChange::kCutByOne, 30000, false},
      {"touched between the passes", ProgramChange::kTouched, 30000, false},
      {"replaced between the passes", ProgramChange::kReplaced, 30000, false},
      {"cut during the MD5 pass (a fault part-way)", ProgramChange::kCut, 0, true},
      {"cut by one byte during the MD5 pass", ProgramChange::kCutByOne, 0, true},
  };
  for (const Case& c : cases) {
    program_change = c.change;
    change_after_bytes = c.after_bytes;
    ScopedSystemCall<&SystemCalls::read> reading(ReadThenChange);
    ScopedSystemCall<&SystemCalls::mmap> mapping(c.after_bytes == 0 ? MapThenChange
                                                                    : kHostSystemCalls.mmap);
    ExpectNothingLost(c.name, c.exception, [] { bytes_read = 0; });
  }
}

// The lock on the previous record is held until the new one has taken its place.
std::string locked_path;
int lock_answer = 0;
int RenameCheckingTheLock(const char* from, const char* to) {
  const int other = open(locked_path.c_str(), O_RDONLY | O_CLOEXEC);
  lock_answer = flock(other, LOCK_SH | LOCK_NB) == 0 ? 0 : errno;
  close(other);
  return kHostSystemCalls.rename(from, to);
}

TEST_F(ChecksumFileSafetyTest, ThePreviousRecordStaysLockedUntilReplaced) {
  WritePrevious();
  locked_path = Record();
  lock_answer = -1;
  ScopedSystemCall<&SystemCalls::rename> checking(RenameCheckingTheLock);
  WriteChecksumFile(ShortText(dir_.File("PROG")));
  EXPECT_EQ(lock_answer, EWOULDBLOCK);
  EXPECT_NE(testing::ReadFile(Record()), kPrevious);
}

// Records that are not replaced: nothing happens at all.
TEST_F(ChecksumFileSafetyTest, ReadOnlyHeldAndLinkedRecordsAreLeftAlone) {
  // Read-only: refused even where the system would let the owner (or root) write.
  WritePrevious();
  ASSERT_EQ(chmod(Record().c_str(), 0444), 0);
  WriteChecksumFile(ShortText(dir_.File("PROG")));
  EXPECT_EQ(testing::ReadFile(Record()), kPrevious);
  EXPECT_EQ(ModeOf(Record()), 0444u);
  EXPECT_EQ(EntriesOf(dir_.path()), (std::vector<std::string>{"PROG.exe", "PROG.xXx"}));

  // Held by another open file with a lock, shared or exclusive.
  ASSERT_EQ(chmod(Record().c_str(), kPreviousMode), 0);
  for (const int lock : {LOCK_SH, LOCK_EX}) {
    const int holder = open(Record().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, lock | LOCK_NB), 0);
    WriteChecksumFile(ShortText(dir_.File("PROG")));
    close(holder);
    EXPECT_EQ(testing::ReadFile(Record()), kPrevious) << lock;
    EXPECT_EQ(EntriesOf(dir_.path()), (std::vector<std::string>{"PROG.exe", "PROG.xXx"}));
  }

  // A symbolic link is never followed: neither the link nor its target changes,
  // and a dangling link creates no file.
  std::filesystem::remove(Record());
  const std::string target = dir_.Write("elsewhere", kPrevious);
  ASSERT_EQ(symlink("elsewhere", Record().c_str()), 0);
  WriteChecksumFile(ShortText(dir_.File("PROG")));
  EXPECT_TRUE(std::filesystem::is_symlink(Record()));
  EXPECT_EQ(testing::ReadFile(target), kPrevious);
  std::filesystem::remove(target);
  WriteChecksumFile(ShortText(dir_.File("PROG")));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(EntriesOf(dir_.path()), (std::vector<std::string>{"PROG.exe", "PROG.xXx"}));
}

// Seen from another process: no turning mark when the record is not replaced.
TEST(ChecksumFileMarkSafetyTest, NoMarkWhenTheRecordIsNotReplaced) {
  TempDir dir;
  dir.Write("PROG.exe", "abc");
  const std::string record = dir.Write("PROG.xXx", kPrevious);
  const auto run = [&] {
    testing::ProcessOptions options;
    options.new_session = true;
    return testing::RunProcess({testing::ProbePath("checksum_writer"), dir.File("PROG")}, options);
  };
  for (const int lock : {LOCK_SH, LOCK_EX}) {
    const int holder = open(record.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, lock | LOCK_NB), 0);
    const testing::ProcessResult result = run();
    close(holder);
    EXPECT_EQ(result.out, "") << lock;
    EXPECT_EQ(result.err, "0\n");
    EXPECT_EQ(testing::ReadFile(record), kPrevious);
  }
  ASSERT_EQ(chmod(record.c_str(), 0444), 0);
  EXPECT_EQ(run().out, "");
  std::filesystem::remove(record);
  ASSERT_EQ(symlink("PROG.exe", record.c_str()), 0);
  EXPECT_EQ(run().out, "");
  EXPECT_EQ(testing::ReadFile(dir.File("PROG.exe")), "abc");
}

}  // namespace
}  // namespace morvane

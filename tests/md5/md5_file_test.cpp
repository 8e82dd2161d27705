// Md5OfFile on the real file system, and the mapping service behind it (the
// sparse file over 4 GiB and the shrinking files: slow/).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <morvane/md5/md5.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/mapping.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/temp_dir.h"
#include "md5/md5_file_checks.h"
#include "reference_md5.h"

namespace morvane {
namespace {

using testing::ExpectIoErrorAfterReleasing;
using testing::RandomBytes;
using testing::ReferenceDigest;
using testing::TempDir;

constexpr char kDigestOfNothing[] = "d41d8cd98f00b204e9800998ecf8427e";

TEST(Md5FileTest, WhatCannotBeReadGivesTheDigestOfZeroBytes) {
  TempDir dir;
  dir.Write("empty", "");
  ASSERT_EQ(mkdir(dir.File("directory").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0644), 0);  // must not wait for a writer
  for (const std::string& name :
       {dir.File("missing"), dir.File("empty"), dir.File("directory"), dir.File("fifo"),
        dir.File("missing/below"), std::string("Q:\\elsewhere.txt"), std::string(),
        dir.path() + "/" + std::string(5000, 'n')}) {
    EXPECT_EQ(Md5Text(Md5OfFile(name)), kDigestOfNothing) << '"' << name << '"';
  }
}

TEST(Md5FileTest, DigestsTheWholeFile) {
  TempDir dir;
  EXPECT_EQ(Md5Text(Md5OfFile(dir.Write("abc", "abc"))), Md5Text(Md5OfText("abc")));
  // Several pieces of the view, ending in a partial block and a partial page.
  const std::string bytes = RandomBytes(2 * kMappedPieceBytes + 4096 + 13, 7);
  EXPECT_EQ(Md5Text(Md5OfFile(dir.Write("large", bytes))), Md5Text(ReferenceDigest(bytes)));
}

TEST(Md5FileTest, NamesAreCodePage437AndTakenFromTheRightDrive) {
  TempDir dir;
  dir.Write(
      "\xC3\xBC"
      "ber.txt",
      "abc");  // "über.txt" on the host
  const std::string expected = Md5Text(Md5OfText("abc"));
  EXPECT_EQ(Md5Text(Md5OfFile(dir.path() + "/\x81"
                                           "ber.txt")),
            expected);
  std::string dos_name = "C:" + dir.path() +
                         "/\x81"
                         "ber.txt";
  for (char& c : dos_name) c = c == '/' ? '\\' : c;
  EXPECT_EQ(Md5Text(Md5OfFile(dos_name)), expected);
}

TEST(Md5FileTest, AFileHeldExclusivelyIsRefusedButOneSharedForReadingIsNot) {
  TempDir dir;
  const std::string path = dir.Write("held", "abc");
  const std::string abc = Md5Text(Md5OfText("abc"));
  const std::uint8_t saved_mode = FileOpenMode();
  for (const std::uint8_t mode : {kOpenReadWriteExclusive, kOpenReadShareRead, kOpenReadShareAll}) {
    SetFileOpenMode(mode);
    BinaryFile holder;
    AssignFile(holder, path);
    ResetFile(holder);
    ASSERT_EQ(IoResult(), 0);
    EXPECT_EQ(Md5Text(Md5OfFile(path)), mode == kOpenReadWriteExclusive ? kDigestOfNothing : abc)
        << "held in mode " << int{mode};
    CloseFile(holder);
  }
  SetFileOpenMode(saved_mode);
  // A lock on another open file of the same file counts as another program's.
  const int other = open(path.c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(Md5Text(Md5OfFile(path)), kDigestOfNothing);
  close(other);
  EXPECT_EQ(Md5Text(Md5OfFile(path)), abc);
}

// Changes that do not fault: a file cut by one byte (the rest of its last page
// still reads, as zeros), grown, or given other times right after it is mapped.
// The digest would be of neither contents, so it throws, and releases the file.
enum class Change { kCutByOne, kGrownByOne, kTouched };
std::string change_path;
Change change;
// Maps as the host does, then changes the file under the new mapping.
void* MapThenChange(void* address, size_t length, int protection, int flags, int descriptor,
                    off_t offset) {
  void* view = mmap(address, length, protection, flags, descriptor, offset);
  if (view == MAP_FAILED) return view;
  switch (change) {
    case Change::kCutByOne:
      EXPECT_EQ(truncate(change_path.c_str(), 29999), 0);
      break;
    case Change::kGrownByOne:
      EXPECT_EQ(truncate(change_path.c_str(), 30001), 0);
      break;
    case Change::kTouched: {
      const struct timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
      EXPECT_EQ(utimensat(AT_FDCWD, change_path.c_str(), long_ago, 0), 0);
      break;
    }
  }
  return view;
}

TEST(Md5FileTest, AFileThatChangesWhileMappedThrowsAfterReleasingEverything) {
  TempDir dir;
  change_path = dir.File("changing");
  const std::string bytes = RandomBytes(30000, 5);
  for (const Change each : {Change::kCutByOne, Change::kGrownByOne, Change::kTouched}) {
    SCOPED_TRACE(static_cast<int>(each));
    dir.Write("changing", bytes);
    change = each;
    ScopedSystemCall<&SystemCalls::mmap> changing(MapThenChange);
    ExpectIoErrorAfterReleasing(change_path);
  }
  // Unchanged, the same file keeps its digest.
  dir.Write("changing", bytes);
  EXPECT_EQ(Md5Text(Md5OfFile(change_path)), Md5Text(ReferenceDigest(bytes)));
}

}  // namespace
}  // namespace morvane

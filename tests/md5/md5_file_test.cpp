// Md5OfFile on the real file system, and the mapping service behind it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <morvane/md5/md5.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/mapping.h>
#include <morvane/support/platform/system_calls.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "common/temp_dir.h"
#include "reference_md5.h"

namespace morvane {
namespace {

using testing::ReferenceDigest;
using testing::ReferenceMd5;
using testing::TempDir;

constexpr char kDigestOfNothing[] = "d41d8cd98f00b204e9800998ecf8427e";

std::string RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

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

bool MappedInThisProcess(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.find(path) != std::string::npos) return true;
  }
  return false;
}

bool OpenInThisProcess(const std::string& path) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    if (std::filesystem::read_symlink(entry.path(), error) == path) return true;
  }
  return false;
}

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
    try {
      Md5OfFile(shrink_path);
      ADD_FAILURE() << "no exception";
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.code(), std::errc::io_error);
    }
    EXPECT_FALSE(MappedInThisProcess(shrink_path));
    EXPECT_FALSE(OpenInThisProcess(shrink_path));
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

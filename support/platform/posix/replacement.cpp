#include <fcntl.h>
#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/system_calls.h>
#include <stdio.h>  // RENAME_NOREPLACE
#include <sys/stat.h>

#include <cerrno>

#include "../replacement_host.h"
#include "locked_open.h"

namespace morvane {
namespace {

// The directory part of a host path, with its separator ("" for the current one).
std::string DirectoryOf(const std::string& host) {
  const std::size_t slash = host.rfind('/');
  return slash == std::string::npos ? std::string() : host.substr(0, slash + 1);
}

// Makes a rename in the directory last through a crash; the replacement has
// happened whatever this answers.
void FlushDirectory(const std::string& target) {
  const std::string directory = DirectoryOf(target);
  int descriptor =
      OpenRetrying(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY);
  if (descriptor < 0) return;
  sys.fsync(descriptor);
  CloseReplacementQuietly(descriptor);
}

bool StillTheHeldFile(const ReplacementFile& file) {
  struct stat named {};
  return sys.lstat(file.target.c_str(), &named) == 0 &&
         static_cast<std::uint64_t>(named.st_dev) == file.held_device &&
         static_cast<std::uint64_t>(named.st_ino) == file.held_inode;
}

}  // namespace

const char kHostPathSeparator = '/';

// Opens and locks the existing file exclusively; refused when it is no regular
// file, its owner's write bit is clear or another program holds a lock on it.
bool HoldReplacedFile(ReplacementFile& file, OldFileSettings& settings) {
  struct stat named {};
  if (sys.lstat(file.target.c_str(), &named) != 0) return errno == ENOENT;
  if (!S_ISREG(named.st_mode) || (named.st_mode & S_IWUSR) == 0) return false;
  // Not blocking, should it have turned into a FIFO meanwhile.
  const LockedOpen old = OpenAndLock(file.target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK, true,
                                     WantedFiles::kRegularOnly);
  if (old.step != LockedOpenStep::kDone) return false;
  file.held = old.descriptor;
  if (old.status.st_dev != named.st_dev || old.status.st_ino != named.st_ino) {
    CloseReplacementQuietly(file.held);
    return false;
  }
  file.held_device = static_cast<std::uint64_t>(old.status.st_dev);
  file.held_inode = static_cast<std::uint64_t>(old.status.st_ino);
  settings.owner = old.status.st_uid;
  settings.group = old.status.st_gid;
  settings.mode = old.status.st_mode & 07777;
  return true;
}

// Creates the temporary beside the target under a hidden name of its own.
bool CreateReplacementTemporary(ReplacementFile& file) {
  static std::uint64_t counter = 0;
  struct timespec now {};
  sys.clock_gettime(CLOCK_MONOTONIC, &now);
  const std::string directory = DirectoryOf(file.target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint64_t tag = static_cast<std::uint64_t>(now.tv_nsec) ^
                        (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                        (++counter * 0x9E3779B97F4A7C15u);
    std::string name = directory;
    name += ".replacement-";
    for (int digit = 0; digit < 16; ++digit, tag >>= 4) name += "0123456789abcdef"[tag & 15];
    // The record takes the name before the file exists: a failed allocation
    // after it would leave a temporary nobody removes.
    file.temporary = name;
    file.contents = OpenRetrying(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, 0666);
    if (file.contents >= 0) return true;
    file.temporary.clear();
    if (errno != EEXIST) return false;
  }
  return false;
}

bool PassOnOldFileSettings(const ReplacementFile& file, const OldFileSettings& settings) {
  if (file.held < 0) return true;  // a new file gets the usual owner and bits
  // The owner too, as far as this program may give it; before the bits, as a
  // change of owner clears the set-user-ID bits.
  [[maybe_unused]] const int owner_kept = sys.fchown(
      file.contents, static_cast<uid_t>(settings.owner), static_cast<gid_t>(settings.group));
  return sys.fchmod(file.contents, static_cast<mode_t>(settings.mode)) == 0;
}

bool FlushReplacementToDisk(int contents) {
  return sys.fsync(contents) == 0;
}

bool CloseReplacementContents(int contents) {
  return sys.close(contents) == 0;  // Linux frees the descriptor even when close fails
}

// Over the held file while it is still the one named; where no file was, a
// rename that never replaces.
bool PutReplacementInPlace(ReplacementFile& file) {
  const char* from = file.temporary.c_str();
  const char* to = file.target.c_str();
  if (file.held >= 0) return StillTheHeldFile(file) && sys.rename(from, to) == 0;
  if (sys.renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace form: linking fails where a file is.
  if (sys.linkat(AT_FDCWD, from, AT_FDCWD, to, 0) != 0) return false;
  sys.unlink(from);
  return true;
}

void SettleReplacement(const ReplacementFile& file) {
  FlushDirectory(file.target);
}

void CloseReplacementQuietly(int& file) {
  if (file >= 0) sys.close(file);
  file = -1;
}

void RemoveReplacementTemporary(const std::string& temporary) {
  sys.unlink(temporary.c_str());
}

}  // namespace morvane

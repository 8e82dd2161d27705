/*
 * Implements binary and text files over Linux descriptors, plus erase, rename, directory and
 * attribute operations on named entries. Names are first turned into host paths, and errno values
 * into DOS codes. Opening, transfer and directory operations leave failures as a pending I/O error
 * and return at once while one is pending; the attribute functions report through the search
 * status instead and ignore the pending error. A text file puts one buffer in front of its
 * descriptor, holding either unread input or unwritten output, so its direction flag must match
 * the buffer before a flush or refill.
 */
#include <fcntl.h>
#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/system_calls.h>
#include <stdio.h>  // renameat2
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "locked_open.h"

namespace morvane {
namespace {

// ResetFile takes its access from the low two bits; RewriteFile and the text functions choose
// their own flags and ignore it.
std::uint8_t file_open_mode = kOpenReadWriteExclusive;

// Serves both as the size of one text read and as the fill level at which pending output is
// written.
constexpr std::size_t kTextChunk = 4096;

// Opens a named file with a flock lock taken at once or not at all. Returns the
// descriptor, or -1 with the pending I/O error set.
int OpenWithLock(std::string_view name, int flags, bool exclusive, bool empty_it) {
  const std::optional<std::string> host = HostPathFromName(name);
  if (!host) {
    SetIoError(kIoPathNotFound);
    return -1;
  }
  // Windows refuses a directory at once (Linux would fail at the first read).
  const LockedOpen opened =
      OpenAndLock(host->c_str(), flags, exclusive, WantedFiles::kAllButDirectories);
  switch (opened.step) {
    case LockedOpenStep::kDone:
      break;
    case LockedOpenStep::kOpenFailed:
      SetIoError(DosCodeForName(opened.error, *host));
      return -1;
    case LockedOpenStep::kStatusFailed:
      SetIoError(DosCodeFromErrno(opened.error));
      return -1;
    case LockedOpenStep::kRefused:
      SetIoError(kIoAccessDenied);
      return -1;
  }
  // Emptied only once the lock is held, so a refused file keeps its contents.
  if (empty_it && S_ISREG(opened.status.st_mode) && sys.ftruncate(opened.descriptor, 0) != 0) {
    // The code is taken from errno before close can change it. Closing also gives up the lock, so
    // a failed open leaves nothing held.
    SetIoError(DosCodeFromErrno(errno, IoOperation::kWrite));
    sys.close(opened.descriptor);
    return -1;
  }
  return opened.descriptor;
}

// A failed close still releases the descriptor (Linux does not retry it).
void CloseDescriptor(int& descriptor, bool report) {
  // A file system may report a delayed write failure only at close, which fits the write code.
  // EINTR is not counted as a failure, and callers that are about to reuse or abandon a binary
  // file pass false for report.
  if (sys.close(descriptor) != 0 && errno != EINTR && report)
    SetIoError(DosCodeFromErrno(errno, IoOperation::kWrite));
  descriptor = -1;
}

// Reads up to count bytes, retrying after signals and short reads. Returns the
// count read; error holds the errno of a failure (the caller sets the code).
std::size_t ReadFully(int descriptor, char* buffer, std::size_t count, bool& at_end, int& error) {
  std::size_t got = 0;
  error = 0;
  while (got < count) {
    const ssize_t n = sys.read(descriptor, buffer + got, count - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n == 0) {
      // Only a read that returns nothing sets the flag. Asking for 10 bytes of a 10-byte stream
      // leaves it false, and the next read finds the end.
      at_end = true;
      break;
    } else if (errno != EINTR) {
      error = errno;
      break;
    }
  }
  return got;
}

bool IsReadOnlyEntry(const std::string& host) {
  struct stat status {};
  // Linux decides an unlink by the directory's permissions, not the file's, so the DOS rule is
  // checked by hand through the owner's write bit. A failed lstat counts as not read-only, which
  // leaves the error to the unlink that follows.
  return sys.lstat(host.c_str(), &status) == 0 && !S_ISDIR(status.st_mode) &&
         !S_ISLNK(status.st_mode) && (status.st_mode & S_IWUSR) == 0;
}

// The host path of a name for a named operation, or nullopt with 3 set (a drive
// other than C:).
std::optional<std::string> NamedHostPath(std::string_view name) {
  std::optional<std::string> host = HostPathFromName(name);
  if (!host) SetIoError(kIoPathNotFound);
  return host;
}

}  // namespace

std::uint8_t FileOpenMode() {
  return file_open_mode;
}
void SetFileOpenMode(std::uint8_t mode) {
  file_open_mode = mode;
}

// --- Binary files ---

BinaryFile::~BinaryFile() {
  ReleaseDescriptor(descriptor);
}

// The source is left with -1, so its destructor cannot close the descriptor that now belongs to
// this object.
BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : name(std::move(other.name)),
      descriptor(std::exchange(other.descriptor, -1)),
      at_end(other.at_end) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
  if (this != &other) {
    ReleaseDescriptor(descriptor);
    name = std::move(other.name);
    descriptor = std::exchange(other.descriptor, -1);
    at_end = other.at_end;
  }
  return *this;
}

void AssignFile(BinaryFile& file, std::string_view name) {
  if (file.descriptor >= 0) CloseDescriptor(file.descriptor, false);
  file.name = std::string(name);
  file.at_end = false;
}

void ResetFile(BinaryFile& file) {
  if (IoErrorPending()) return;
  if (file.descriptor >= 0) CloseDescriptor(file.descriptor, false);
  const int access = file_open_mode & 3;
  const int flags = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
  file.descriptor = OpenWithLock(file.name, flags, access != 0, false);
  file.at_end = false;
}

void RewriteFile(BinaryFile& file) {
  if (IoErrorPending()) return;
  if (file.descriptor >= 0) CloseDescriptor(file.descriptor, false);
  file.descriptor = OpenWithLock(file.name, O_RDWR | O_CREAT, true, true);
  file.at_end = false;
}

std::size_t BlockRead(BinaryFile& file, void* buffer, std::size_t count) {
  if (IoErrorPending()) return 0;
  if (file.descriptor < 0) {
    SetIoError(kIoFileNotOpen);
    return 0;
  }
  int error = 0;
  const std::size_t got =
      ReadFully(file.descriptor, static_cast<char*>(buffer), count, file.at_end, error);
  if (error != 0) SetIoError(DosCodeFromErrno(error, IoOperation::kRead));
  return got;
}

std::size_t BlockWrite(BinaryFile& file, const void* buffer, std::size_t count) {
  if (IoErrorPending()) return 0;
  if (file.descriptor < 0) {
    SetIoError(kIoFileNotOpen);
    return 0;
  }
  std::size_t written = 0;
  const int error = WriteAll(file.descriptor, buffer, count, written);
  if (error != 0) SetIoError(DosCodeFromErrno(error, IoOperation::kWrite));
  return written;
}

bool EndOfFile(BinaryFile& file) {
  if (IoErrorPending()) return true;
  if (file.descriptor < 0) {
    SetIoError(kIoFileNotOpen);
    return true;
  }
  struct stat status {};
  if (sys.fstat(file.descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    const off_t position = sys.lseek(file.descriptor, 0, SEEK_CUR);
    if (position >= 0) return position >= status.st_size;
  }
  return file.at_end;  // a stream: only a read can tell
}

std::int64_t FileSize(BinaryFile& file) {
  if (IoErrorPending()) return -1;
  if (file.descriptor < 0) {
    SetIoError(kIoFileNotOpen);
    return -1;
  }
  struct stat status {};
  if (sys.fstat(file.descriptor, &status) != 0) {
    SetIoError(DosCodeFromErrno(errno));
    return -1;
  }
  return status.st_size;
}

void CloseFile(BinaryFile& file) {
  file.at_end = false;
  if (file.descriptor >= 0) {
    // A pending error does not stop the close, so a file whose transfer failed still gives up its
    // descriptor. The not-open error is set only when no earlier error is waiting.
    CloseDescriptor(file.descriptor, true);
  } else if (!IoErrorPending()) {
    SetIoError(kIoFileNotOpen);
  }
}

// --- Text files ---

namespace {

// The destructor's close: output accepted earlier is still written, but no
// failure is reported.
void ReleaseText(TextFile& file) {
  // The buffer holds unwritten output only in output mode; in input mode it is read-ahead and must
  // not go to the file.
  if (file.descriptor >= 0 && file.for_output && !file.buffer.empty()) {
    const int saved_errno = errno;
    WriteAll(file.descriptor, file.buffer.data(), file.buffer.size());
    errno = saved_errno;
  }
  ReleaseDescriptor(file.descriptor);
}

// Drops whatever is buffered, so pending output has to be flushed before this is called.
void ResetTextState(TextFile& file, bool for_output) {
  file.for_output = for_output;
  file.buffer.clear();
  file.position = 0;
  file.at_end = false;
}

// Writes the pending output; returns false on failure (code set).
bool FlushText(TextFile& file) {
  if (file.buffer.empty()) return true;
  const int error = WriteAll(file.descriptor, file.buffer.data(), file.buffer.size());
  // Cleared even on failure, because part of it may already be in the file and a second flush
  // would write that part again.
  file.buffer.clear();
  if (error != 0) {
    SetIoError(DosCodeFromErrno(error, IoOperation::kWrite));
    return false;
  }
  return true;
}

// Reads the next chunk behind what is buffered; false at the end or on failure.
bool FillText(TextFile& file) {
  if (file.at_end) return false;
  // Bytes already handed out are dropped and the unread rest moves to the front, so a line may
  // span chunks. With "ab\ncd" buffered and position 3, "cd" is kept and new data lands at offset
  // 2.
  file.buffer.erase(0, file.position);
  file.position = 0;
  const std::size_t kept = file.buffer.size();
  file.buffer.resize(kept + kTextChunk);
  int error = 0;
  const std::size_t got =
      ReadFully(file.descriptor, file.buffer.data() + kept, kTextChunk, file.at_end, error);
  file.buffer.resize(kept + got);
  if (error != 0) {
    SetIoError(DosCodeFromErrno(error, IoOperation::kRead));
    file.at_end = true;
  }
  return got > 0;
}

void CloseTextDescriptor(TextFile& file) {
  if (file.for_output) FlushText(file);  // output accepted earlier is never dropped
  CloseDescriptor(file.descriptor, true);
  ResetTextState(file, false);
}

// Gate for the text transfers: no pending error, an open descriptor and the matching direction,
// tested in that order. The direction check keeps unread input and unwritten output from mixing in
// the one buffer.
bool TextReady(TextFile& file, bool for_output) {
  if (IoErrorPending()) return false;
  if (file.descriptor < 0) {
    SetIoError(kIoFileNotOpen);
    return false;
  }
  if (file.for_output != for_output) {
    SetIoError(for_output ? kIoNotOpenForOutput : kIoNotOpenForInput);
    return false;
  }
  return true;
}

}  // namespace

TextFile::~TextFile() {
  ReleaseText(*this);
}

TextFile::TextFile(TextFile&& other) noexcept
    : name(std::move(other.name)),
      descriptor(std::exchange(other.descriptor, -1)),
      for_output(other.for_output),
      buffer(std::move(other.buffer)),
      position(other.position),
      at_end(other.at_end) {
  // The standard leaves a moved-from string unspecified, so it is emptied explicitly.
  other.buffer.clear();
}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  if (this != &other) {
    ReleaseText(*this);
    name = std::move(other.name);
    descriptor = std::exchange(other.descriptor, -1);
    for_output = other.for_output;
    buffer = std::move(other.buffer);
    other.buffer.clear();
    position = other.position;
    at_end = other.at_end;
  }
  return *this;
}

void AssignText(TextFile& file, std::string_view name) {
  if (file.descriptor >= 0) CloseTextDescriptor(file);
  file.name = std::string(name);
  ResetTextState(file, false);
}

void ResetText(TextFile& file) {
  if (IoErrorPending()) return;
  // Pending output from an earlier use is written before the name is opened again, so that reading
  // the same file sees it.
  if (file.descriptor >= 0) CloseTextDescriptor(file);
  ResetTextState(file, false);
  file.descriptor = OpenWithLock(file.name, O_RDONLY, false, false);
}

void RewriteText(TextFile& file) {
  if (IoErrorPending()) return;
  if (file.descriptor >= 0) CloseTextDescriptor(file);
  ResetTextState(file, true);
  file.descriptor = OpenWithLock(file.name, O_WRONLY | O_CREAT, true, true);
}

void AppendText(TextFile& file) {
  if (IoErrorPending()) return;
  if (file.descriptor >= 0) CloseTextDescriptor(file);
  ResetTextState(file, true);
  // Without O_CREAT a missing file is an error here, unlike in RewriteText.
  file.descriptor = OpenWithLock(file.name, O_WRONLY, true, false);
  // Writes start at the end found now. Something that cannot seek, such as a pipe, is closed again
  // with the error set.
  if (file.descriptor >= 0 && sys.lseek(file.descriptor, 0, SEEK_END) < 0) {
    SetIoError(DosCodeFromErrno(errno));
    CloseDescriptor(file.descriptor, false);
  }
}

bool ReadLine(TextFile& file, std::string& line) {
  line.clear();
  if (!TextReady(file, false)) return false;
  for (;;) {
    const std::size_t end = file.buffer.find('\n', file.position);
    if (end != std::string::npos) {
      line.assign(file.buffer, file.position, end - file.position);
      file.position = end + 1;
      break;
    }
    if (!FillText(file)) {
      // False without a pending error is the plain end of the file: after "a\n" the next call has
      // nothing left, whereas "a\nb" still yields "b".
      if (IoErrorPending() || file.position >= file.buffer.size()) return false;
      line.assign(file.buffer, file.position);  // a last line without a line end
      file.position = file.buffer.size();
      break;
    }
  }
  // Accepts both line-end styles: "ab\r\n" and "ab\n" both give "ab". Only one carriage return is
  // removed.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void WriteText(TextFile& file, std::string_view text) {
  if (!TextReady(file, true)) return;
  file.buffer.append(text);
  // Output waits in the buffer until 4096 bytes have gathered, so a write failure may show up only
  // in a later call or at close.
  if (file.buffer.size() >= kTextChunk) FlushText(file);
}

void WriteLine(TextFile& file, std::string_view text) {
  if (!TextReady(file, true)) return;
  file.buffer.append(text);
  file.buffer.append("\r\n");
  if (file.buffer.size() >= kTextChunk) FlushText(file);
}

bool EndOfText(TextFile& file) {
  if (!TextReady(file, false)) return true;
  // Buffered bytes answer without a read; otherwise the next chunk is fetched and kept for
  // ReadLine. That can block on a stream, and a read that fails before a byte arrives gives true
  // with the error set.
  if (file.position < file.buffer.size()) return false;
  return !FillText(file);
}

void CloseText(TextFile& file) {
  if (file.descriptor >= 0) {
    CloseTextDescriptor(file);
  } else if (!IoErrorPending()) {
    SetIoError(kIoFileNotOpen);
  }
}

// --- Named operations ---

void EraseFile(std::string_view name) {
  if (IoErrorPending()) return;
  const std::optional<std::string> host = NamedHostPath(name);
  if (!host) return;
  if (IsReadOnlyEntry(*host)) {
    SetIoError(kIoAccessDenied);
    return;
  }
  if (sys.unlink(host->c_str()) != 0) SetIoError(DosCodeForName(errno, *host));
}

void RenameFile(std::string_view from, std::string_view to) {
  if (IoErrorPending()) return;
  const std::optional<std::string> host_from = NamedHostPath(from);
  if (!host_from) return;
  const std::optional<std::string> host_to = NamedHostPath(to);
  if (!host_to) return;
  // Plain rename would silently replace an existing target; with this flag the kernel refuses it
  // in one step.
  if (sys.renameat2(AT_FDCWD, host_from->c_str(), AT_FDCWD, host_to->c_str(), RENAME_NOREPLACE) ==
      0)
    return;
  if (errno == EINVAL || errno == ENOSYS) {
    // A file system without the no-replace form: look first, then rename.
    struct stat status {};
    // Using lstat makes a dangling link count as an existing target too.
    if (sys.lstat(host_to->c_str(), &status) == 0) {
      SetIoError(kIoAccessDenied);
      return;
    }
    if (sys.rename(host_from->c_str(), host_to->c_str()) == 0) return;
  }
  SetIoError(DosCodeForName(errno, *host_from));
}

void MakeDirectory(std::string_view name) {
  if (IoErrorPending()) return;
  const std::optional<std::string> host = NamedHostPath(name);
  if (!host) return;
  if (sys.mkdir(host->c_str(), 0777) != 0)
    SetIoError(DosCodeFromErrno(errno, IoOperation::kDirectory));
}

void RemoveDirectory(std::string_view name) {
  if (IoErrorPending()) return;
  const std::optional<std::string> host = NamedHostPath(name);
  if (!host) return;
  struct stat target {};
  struct stat current {};
  // Device and inode are compared, not names, so another spelling of the current directory or a
  // link to it is recognised too.
  if (sys.stat(host->c_str(), &target) == 0 && sys.stat(".", &current) == 0 &&
      target.st_dev == current.st_dev && target.st_ino == current.st_ino) {
    SetIoError(kIoCurrentDirectory);  // Linux would remove it; DOS refuses
    return;
  }
  if (sys.rmdir(host->c_str()) != 0) SetIoError(DosCodeFromErrno(errno, IoOperation::kDirectory));
}

void ChangeDirectory(std::string_view name) {
  // An empty name changes nothing and is not an error.
  if (IoErrorPending() || name.empty()) return;
  const std::optional<std::string> host = NamedHostPath(name);
  if (!host) return;
  if (sys.chdir(host->c_str()) != 0) SetIoError(DosCodeFromErrno(errno, IoOperation::kDirectory));
}

namespace {

// The search-status code for a failed lookup of a named entry.
std::uint16_t SearchCodeFor(int host_errno, const std::string& host) {
  const std::uint16_t code = DosCodeForName(host_errno, host);
  // A missing entry is reported as no more files, matching what FindFirst sets for a single name.
  return code == kIoFileNotFound ? std::uint16_t{kIoNoMoreFiles} : code;
}

std::string_view LastComponent(std::string_view host) {
  while (host.size() > 1 && host.back() == '/') host.remove_suffix(1);
  // With trailing slashes gone, "/home/docs/" gives "docs", while "/" gives an empty name.
  const std::size_t slash = host.rfind('/');
  return slash == std::string_view::npos ? host : host.substr(slash + 1);
}

}  // namespace

std::uint8_t GetFileAttributes(std::string_view name) {
  const std::optional<std::string> host = HostPathFromName(name);
  if (!host) {
    SetSearchStatus(kIoPathNotFound);
    return 0;
  }
  struct stat status {};
  // The second lookup covers a dangling link, which is then described by its own mode.
  if (sys.stat(host->c_str(), &status) != 0 && sys.lstat(host->c_str(), &status) != 0) {
    SetSearchStatus(SearchCodeFor(errno, *host));
    return 0;
  }
  SetSearchStatus(kIoOk);
  return AttributesFromHostMode(status.st_mode, NameFromHost(LastComponent(*host)));
}

void SetFileAttributes(std::string_view name, std::uint8_t attributes) {
  const std::optional<std::string> host = HostPathFromName(name);
  if (!host) {
    SetSearchStatus(kIoPathNotFound);
    return;
  }
  struct stat status {};
  if (sys.stat(host->c_str(), &status) != 0) {
    SetSearchStatus(SearchCodeFor(errno, *host));
    return;
  }
  // Directories are left unchanged and still succeed. For other entries only the read-only bit has
  // an effect: 0666 becomes 0444 when it is set, and clearing it again gives 0644, since just the
  // owner's write bit returns.
  if (!S_ISDIR(status.st_mode)) {
    mode_t mode = status.st_mode & 07777;
    if (attributes & kAttrReadOnly)
      mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else
      mode |= S_IWUSR;
    // Skipping an unneeded chmod avoids a permission failure when the file already has the wanted
    // mode.
    if (mode != (status.st_mode & 07777) && sys.chmod(host->c_str(), mode) != 0) {
      SetSearchStatus(SearchCodeFor(errno, *host));
      return;
    }
  }
  SetSearchStatus(kIoOk);
}

}  // namespace morvane

/*
 * Opens, transfers, measures and closes a binary file through the descriptor stored in its
 * BinaryFile. A name is assigned first; resetting or rewriting then opens it, and a negative
 * descriptor means not open. Failures become a pending I/O error, and while one is pending the
 * opening, transfer and query functions return at once with a fixed result. Assigning and closing
 * still release the descriptor in that state.
 */
#include <fcntl.h>
#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "file_access.h"

namespace morvane {

void AssignFile(BinaryFile& file, std::string_view name) {
  if (file.descriptor >= 0) CloseDescriptor(file.descriptor, false);
  file.name = std::string(name);
  file.at_end = false;
}

void ResetFile(BinaryFile& file) {
  if (IoErrorPending()) return;
  if (file.descriptor >= 0) CloseDescriptor(file.descriptor, false);
  const int access = FileOpenMode() & 3;
  // Only the low two bits of the mode count: 0 reads, 1 writes, and both 2 and 3 give read/write.
  // Access 0 alone asks for a non-exclusive lock.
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
  // After a failure this still returns the bytes that arrived before it, so a short count alone
  // does not tell an error from the end.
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
    // An empty file is at its end from the start, since 0 >= 0.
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
    CloseDescriptor(file.descriptor, true);
  } else if (!IoErrorPending()) {
    SetIoError(kIoFileNotOpen);
  }
}

}  // namespace morvane

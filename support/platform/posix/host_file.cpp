/*
 * Gives text and binary files their host operations: opening by purpose, transfers, position and
 * size queries, and closing. Opens choose flags and a lock for OpenWithLock, and reads and writes
 * turn a returned errno into the pending error. A descriptor that may write takes an exclusive
 * lock, and a read-only one shares.
 */
#include "../host_file.h"

#include <fcntl.h>
#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/system_calls.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_access.h"

namespace morvane {

int OpenHostText(std::string_view name, TextOpening opening) {
  switch (opening) {
    case TextOpening::kInput:
      return OpenWithLock(name, O_RDONLY, false, false);
    case TextOpening::kOutput:
      return OpenWithLock(name, O_WRONLY | O_CREAT, true, true);
    case TextOpening::kAppend:
      break;
  }
  // Without O_CREAT, appending to a missing file fails instead of creating it.
  int descriptor = OpenWithLock(name, O_WRONLY, true, false);
  if (descriptor >= 0 && sys.lseek(descriptor, 0, SEEK_END) < 0) {
    SetIoError(DosCodeFromErrno(errno));
    // The close is silent so that the seek's error stays the pending one.
    CloseDescriptor(descriptor, false);
  }
  return descriptor;
}

int OpenHostBinary(std::string_view name, bool rewrite) {
  if (rewrite) return OpenWithLock(name, O_RDWR | O_CREAT, true, true);
  // Only the low two bits choose the access: a mode of 66 gives 2, hence O_RDWR with an exclusive
  // lock. The values 2 and 3 act alike.
  const int access = FileOpenMode() & 3;
  const int flags = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
  return OpenWithLock(name, flags, access != 0, false);
}

std::size_t ReadHostFile(int file, char* buffer, std::size_t count, bool& at_end, bool& failed) {
  int error = 0;
  const std::size_t got = ReadFully(file, buffer, count, at_end, error);
  failed = error != 0;
  if (failed) SetIoError(DosCodeFromErrno(error, IoOperation::kRead));
  // Bytes read before a failure still count, so got can be above 0 when failed is true.
  return got;
}

bool WriteHostFile(int file, const char* bytes, std::size_t count, bool report) {
  // With report off the result is true whatever WriteAll returned, and no error becomes pending.
  if (!report) {  // a destructor's write leaves errno as it was
    const int saved_errno = errno;
    WriteAll(file, bytes, count);
    errno = saved_errno;
    return true;
  }
  const int error = WriteAll(file, bytes, count);
  if (error != 0) SetIoError(DosCodeFromErrno(error, IoOperation::kWrite));
  return error == 0;
}

std::size_t WriteHostBlock(int file, const void* bytes, std::size_t count) {
  std::size_t written = 0;
  const int error = WriteAll(file, bytes, count, written);
  if (error != 0) SetIoError(DosCodeFromErrno(error, IoOperation::kWrite));
  return written;
}

// Only a regular file has a size to compare with, so a pipe or terminal gives nullopt. A position
// beyond the end counts as at the end: 12 in a file of 10 bytes is true.
std::optional<bool> HostFileAtEnd(int file) {
  struct stat status {};
  if (sys.fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  const off_t position = sys.lseek(file, 0, SEEK_CUR);
  if (position < 0) return std::nullopt;
  return position >= status.st_size;
}

std::int64_t HostFileSize(int file) {
  struct stat status {};
  if (sys.fstat(file, &status) != 0) {
    SetIoError(DosCodeFromErrno(errno));
    return -1;
  }
  return status.st_size;
}

void CloseHostFile(int& file) {
  CloseDescriptor(file, true);
}

void ReleaseHostFile(int& file) {
  ReleaseDescriptor(file);
}

void DropHostFile(int& file) {
  // Closes as CloseHostFile does, but a failure leaves the pending error untouched.
  CloseDescriptor(file, false);
}

}  // namespace morvane

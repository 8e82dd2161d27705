// Binary files in blocks, the same steps on every host over the host's part
// (host_file.h): nothing is done while an I/O error is pending, and a file
// that is not open is error 103.
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>

#include <string>

#include "host_file.h"

namespace morvane {
namespace {

// False, with error 103 pending, when the file is not open.
bool IsOpen(const BinaryFile& file) {
  if (file.descriptor != -1) return true;
  SetIoError(kIoFileNotOpen);
  return false;
}

void Open(BinaryFile& file, bool rewrite) {
  if (IoErrorPending()) return;
  if (file.descriptor != -1) DropHostFile(file.descriptor);
  file.descriptor = OpenHostBinary(file.name, rewrite);
  file.at_end = false;
}

}  // namespace

void AssignFile(BinaryFile& file, std::string_view name) {
  if (file.descriptor != -1) DropHostFile(file.descriptor);
  file.name = std::string(name);
  file.at_end = false;
}

void ResetFile(BinaryFile& file) {
  Open(file, false);
}

void RewriteFile(BinaryFile& file) {
  Open(file, true);
}

std::size_t BlockRead(BinaryFile& file, void* buffer, std::size_t count) {
  if (IoErrorPending() || !IsOpen(file)) return 0;
  bool failed = false;
  return ReadHostFile(file.descriptor, static_cast<char*>(buffer), count, file.at_end, failed);
}

std::size_t BlockWrite(BinaryFile& file, const void* buffer, std::size_t count) {
  if (IoErrorPending() || !IsOpen(file)) return 0;
  return WriteHostBlock(file.descriptor, buffer, count);
}

bool EndOfFile(BinaryFile& file) {
  if (IoErrorPending() || !IsOpen(file)) return true;
  return HostFileAtEnd(file.descriptor).value_or(file.at_end);
}

std::int64_t FileSize(BinaryFile& file) {
  if (IoErrorPending() || !IsOpen(file)) return -1;
  return HostFileSize(file.descriptor);
}

void CloseFile(BinaryFile& file) {
  file.at_end = false;
  if (file.descriptor != -1) {
    CloseHostFile(file.descriptor);
  } else if (!IoErrorPending()) {
    SetIoError(kIoFileNotOpen);
  }
}

}  // namespace morvane

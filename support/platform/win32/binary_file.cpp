/*
 * Unbuffered binary files over a Windows handle kept as an int, with -1 for closed. Blocks go
 * straight between the caller's memory and the handle, and failures become DOS codes in the
 * pending I/O error. While one is pending, opening, reading, writing and the queries do nothing,
 * but assigning and closing still release the handle.
 */
#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>

#include "file_access.h"
#include "win32_error.h"

namespace morvane {

void AssignFile(BinaryFile& file, std::string_view name) {
  if (file.descriptor != -1) CloseHandleOf(file.descriptor, false);
  file.name = std::string(name);
  file.at_end = false;
}

void ResetFile(BinaryFile& file) {
  if (IoErrorPending()) return;
  if (file.descriptor != -1) CloseHandleOf(file.descriptor, false);
  // The access asked for comes from the current FileOpenMode, and OPEN_EXISTING makes a missing
  // file an error.
  file.descriptor = OpenNamed(file.name, RequestForMode(FileOpenMode()), OPEN_EXISTING, false);
  file.at_end = false;
}

void RewriteFile(BinaryFile& file) {
  if (IoErrorPending()) return;
  if (file.descriptor != -1) CloseHandleOf(file.descriptor, false);
  // OPEN_ALWAYS takes an existing file or creates one; read access lets the program read back what
  // it wrote.
  file.descriptor = OpenNamed(file.name, {GENERIC_READ | GENERIC_WRITE, 0}, OPEN_ALWAYS, true);
  file.at_end = false;
}

std::size_t BlockRead(BinaryFile& file, void* buffer, std::size_t count) {
  if (IoErrorPending()) return 0;
  if (file.descriptor == -1) {
    SetIoError(kIoFileNotOpen);
    return 0;
  }
  DWORD error = ERROR_SUCCESS;
  const std::size_t got =
      ReadFully(file.descriptor, static_cast<char*>(buffer), count, file.at_end, error);
  if (error != ERROR_SUCCESS) SetIoError(DosCodeFromWin32Error(error, IoOperation::kRead));
  // The count is returned on failure too, so a short count alone does not tell the end from an
  // error.
  return got;
}

std::size_t BlockWrite(BinaryFile& file, const void* buffer, std::size_t count) {
  if (IoErrorPending()) return 0;
  if (file.descriptor == -1) {
    SetIoError(kIoFileNotOpen);
    return 0;
  }
  // WriteAll keeps this up to date as it goes, so a failed write still reports the bytes that got
  // out.
  std::size_t written = 0;
  const int error = WriteAll(file.descriptor, buffer, count, written);
  if (error != 0) SetIoError(DosCodeFromWin32Error(error, IoOperation::kWrite));
  return written;
}

bool EndOfFile(BinaryFile& file) {
  if (IoErrorPending()) return true;
  if (file.descriptor == -1) {
    SetIoError(kIoFileNotOpen);
    return true;
  }
  const HANDLE handle = IntToHandle(file.descriptor);
  LARGE_INTEGER size{};
  LARGE_INTEGER position{};
  // Only a disk file has a size and position to compare. At position 100 of 100 bytes this is
  // true, and a position beyond the end counts as the end too.
  if (win32.GetFileType(handle) == FILE_TYPE_DISK && win32.GetFileSizeEx(handle, &size) &&
      win32.SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT))
    return position.QuadPart >= size.QuadPart;
  return file.at_end;  // a pipe or device: only a read can tell
}

// Returns -1 on failure, as 0 is the size of an empty file.
std::int64_t FileSize(BinaryFile& file) {
  if (IoErrorPending()) return -1;
  if (file.descriptor == -1) {
    SetIoError(kIoFileNotOpen);
    return -1;
  }
  LARGE_INTEGER size{};
  if (!win32.GetFileSizeEx(IntToHandle(file.descriptor), &size)) {
    SetIoError(LastDosCode());
    return -1;
  }
  return size.QuadPart;
}

void CloseFile(BinaryFile& file) {
  file.at_end = false;
  if (file.descriptor != -1) {
    CloseHandleOf(file.descriptor, true);
  } else if (!IoErrorPending()) {
    SetIoError(kIoFileNotOpen);
  }
}

}  // namespace morvane

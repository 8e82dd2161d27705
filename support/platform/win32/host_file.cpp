/*
 * Gives text and binary files their Win32 half: a file is opened by name into an int that carries
 * the HANDLE, and the other functions work on that int. Failures are turned into DOS-style codes
 * and left as the pending I/O error; nothing here checks whether one is pending already.
 */
#include "../host_file.h"

#include <morvane/support/platform/descriptor_io.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>

#include "file_access.h"
#include "win32_error.h"

namespace morvane {

int OpenHostText(std::string_view name, TextOpening opening) {
  switch (opening) {
    case TextOpening::kInput:
      return OpenNamed(name, {GENERIC_READ, FILE_SHARE_READ}, OPEN_EXISTING, false);
    case TextOpening::kOutput:
      return OpenNamed(name, {GENERIC_WRITE, 0}, OPEN_ALWAYS, true);
    case TextOpening::kAppend:
      break;
  }
  // Appending needs an existing file. Sharing 0 keeps other openers out, so the end found by the
  // single seek stays the end.
  int handle = OpenNamed(name, {GENERIC_WRITE, 0}, OPEN_EXISTING, false);
  if (handle != -1 &&
      !win32.SetFilePointerEx(IntToHandle(handle), LARGE_INTEGER{}, nullptr, FILE_END)) {
    // The code is taken before the close, which could overwrite the last error. The silent close
    // also sets handle to -1, the value returned.
    SetIoError(LastDosCode());
    CloseHandleOf(handle, false);
  }
  return handle;
}

int OpenHostBinary(std::string_view name, bool rewrite) {
  // Rewriting ignores the file-open mode: it always asks for exclusive reading and writing.
  if (rewrite) return OpenNamed(name, {GENERIC_READ | GENERIC_WRITE, 0}, OPEN_ALWAYS, true);
  return OpenNamed(name, RequestForMode(FileOpenMode()), OPEN_EXISTING, false);
}

std::size_t ReadHostFile(int file, char* buffer, std::size_t count, bool& at_end, bool& failed) {
  DWORD error = ERROR_SUCCESS;
  const std::size_t got = ReadFully(file, buffer, count, at_end, error);
  // End of file and a broken pipe don't count as failures, since ReadFully clears them and sets
  // at_end.
  failed = error != ERROR_SUCCESS;
  if (failed) SetIoError(DosCodeFromWin32Error(error, IoOperation::kRead));
  return got;
}

bool WriteHostFile(int file, const char* bytes, std::size_t count, bool report) {
  const int error = WriteAll(file, bytes, count);
  // Without report a failed write returns true as well.
  if (error == 0 || !report) return true;
  SetIoError(DosCodeFromWin32Error(error, IoOperation::kWrite));
  return false;
}

std::size_t WriteHostBlock(int file, const void* bytes, std::size_t count) {
  std::size_t written = 0;
  const int error = WriteAll(file, bytes, count, written);
  if (error != 0) SetIoError(DosCodeFromWin32Error(error, IoOperation::kWrite));
  return written;
}

std::optional<bool> HostFileAtEnd(int file) {
  const HANDLE handle = IntToHandle(file);
  LARGE_INTEGER size{};
  LARGE_INTEGER position{};
  // Moving by zero bytes only asks for the position. An empty file is at its end at once (0 >= 0).
  if (win32.GetFileType(handle) == FILE_TYPE_DISK && win32.GetFileSizeEx(handle, &size) &&
      win32.SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT))
    return position.QuadPart >= size.QuadPart;
  return std::nullopt;  // a pipe or device
}

std::int64_t HostFileSize(int file) {
  LARGE_INTEGER size{};
  if (!win32.GetFileSizeEx(IntToHandle(file), &size)) {
    SetIoError(LastDosCode());
    return -1;
  }
  return size.QuadPart;
}

void CloseHostFile(int& file) {
  CloseHandleOf(file, true);
}

void ReleaseHostFile(int& file) {
  ReleaseDescriptor(file);
}

void DropHostFile(int& file) {
  CloseHandleOf(file, false);
}

}  // namespace morvane

#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>

#include <algorithm>
#include <string>
#include <utility>

#include "../host_file.h"
#include "host_names.h"
#include "win32_calls.h"
#include "win32_error.h"

namespace morvane {
namespace {

std::uint8_t file_open_mode = kOpenReadWriteExclusive;

// ReadFile and WriteFile take 32-bit counts.
constexpr std::size_t kLargestTransfer = 1u << 30;

struct OpenRequest {
  DWORD access = GENERIC_READ;
  DWORD sharing = FILE_SHARE_READ;
};

// The file-open mode as CreateFileW's access and sharing: the low two bits
// choose the access (0 read, 1 write, 2 read and write), bits 4 to 6 the
// sharing (1 deny all, 2 deny write, 3 deny read, 4 deny none); 0 there is
// the compatibility mode, which lets others read a file opened for reading and
// nothing else.
OpenRequest RequestForMode(std::uint8_t mode) {
  OpenRequest request;
  const unsigned access = mode & 3u;
  request.access = access == 0   ? GENERIC_READ
                   : access == 1 ? GENERIC_WRITE
                                 : GENERIC_READ | GENERIC_WRITE;
  switch ((mode >> 4) & 7u) {
    case 1:
      request.sharing = 0;
      break;
    case 2:
      request.sharing = FILE_SHARE_READ;
      break;
    case 3:
      request.sharing = FILE_SHARE_WRITE;
      break;
    case 4:
      request.sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
      break;
    default:
      request.sharing = access == 0 ? FILE_SHARE_READ : 0;
      break;
  }
  return request;
}

// Opens a named file; returns the handle as the platform's int, or -1 with the
// pending I/O error set. A sharing violation is refused at once (5).
int OpenNamed(std::string_view name, OpenRequest request, DWORD disposition, bool empty_it) {
  const std::wstring path = WidePathFromName(name);
  const HANDLE handle = win32.CreateFileW(path.c_str(), request.access, request.sharing, nullptr,
                                          disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    SetIoError(LastDosCode());
    return -1;
  }
  // Emptied only once the file is held, so a refused file keeps its contents.
  if (empty_it && win32.GetFileType(handle) == FILE_TYPE_DISK && !win32.SetEndOfFile(handle)) {
    SetIoError(LastDosCode(IoOperation::kWrite));
    win32.CloseHandle(handle);
    return -1;
  }
  return HandleToInt(handle);
}

void CloseHandleOf(int& descriptor, bool report) {
  if (!win32.CloseHandle(IntToHandle(descriptor)) && report)
    SetIoError(LastDosCode(IoOperation::kWrite));
  descriptor = -1;
}

// Reads up to count bytes, going on after short reads of pipes and devices.
// Returns the count read; error holds the Win32 error of a failure (0: none).
std::size_t ReadFully(int descriptor, char* buffer, std::size_t count, bool& at_end, DWORD& error) {
  std::size_t got = 0;
  error = ERROR_SUCCESS;
  while (got < count) {
    const DWORD wanted = static_cast<DWORD>(std::min(count - got, kLargestTransfer));
    DWORD read = 0;
    if (!win32.ReadFile(IntToHandle(descriptor), buffer + got, wanted, &read, nullptr)) {
      error = win32.GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {  // a pipe's writer left
        error = ERROR_SUCCESS;
        at_end = true;
      }
      break;
    }
    if (read == 0) {
      at_end = true;
      break;
    }
    got += read;
  }
  return got;
}

// Writes all bytes; returns the count written, error holds the Win32 error.
std::size_t WriteFully(int descriptor, const char* bytes, std::size_t count, DWORD& error) {
  std::size_t written = 0;
  error = ERROR_SUCCESS;
  while (written < count) {
    const DWORD wanted = static_cast<DWORD>(std::min(count - written, kLargestTransfer));
    DWORD done = 0;
    if (!win32.WriteFile(IntToHandle(descriptor), bytes + written, wanted, &done, nullptr)) {
      error = win32.GetLastError();
      break;
    }
    if (done == 0) {
      error = ERROR_WRITE_FAULT;
      break;
    }
    written += done;
  }
  return written;
}

// Windows' names ignore the case of letters.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return upper(x) == upper(y); });
}

// The release of a handle's destructor: silent, the pending I/O error left alone.
void ReleaseHandle(int& descriptor) {
  if (descriptor == -1) return;
  win32.CloseHandle(IntToHandle(descriptor));
  descriptor = -1;
}

}  // namespace

std::uint8_t FileOpenMode() {
  return file_open_mode;
}
void SetFileOpenMode(std::uint8_t mode) {
  file_open_mode = mode;
}

// --- Binary files ---

void AssignFile(BinaryFile& file, std::string_view name) {
  if (file.descriptor != -1) CloseHandleOf(file.descriptor, false);
  file.name = std::string(name);
  file.at_end = false;
}

void ResetFile(BinaryFile& file) {
  if (IoErrorPending()) return;
  if (file.descriptor != -1) CloseHandleOf(file.descriptor, false);
  file.descriptor = OpenNamed(file.name, RequestForMode(file_open_mode), OPEN_EXISTING, false);
  file.at_end = false;
}

void RewriteFile(BinaryFile& file) {
  if (IoErrorPending()) return;
  if (file.descriptor != -1) CloseHandleOf(file.descriptor, false);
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
  return got;
}

std::size_t BlockWrite(BinaryFile& file, const void* buffer, std::size_t count) {
  if (IoErrorPending()) return 0;
  if (file.descriptor == -1) {
    SetIoError(kIoFileNotOpen);
    return 0;
  }
  DWORD error = ERROR_SUCCESS;
  const std::size_t written =
      WriteFully(file.descriptor, static_cast<const char*>(buffer), count, error);
  if (error != ERROR_SUCCESS) SetIoError(DosCodeFromWin32Error(error, IoOperation::kWrite));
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
  if (win32.GetFileType(handle) == FILE_TYPE_DISK && win32.GetFileSizeEx(handle, &size) &&
      win32.SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT))
    return position.QuadPart >= size.QuadPart;
  return file.at_end;  // a pipe or device: only a read can tell
}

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

// --- Text files: the host's part ---

int OpenHostText(std::string_view name, TextOpening opening) {
  switch (opening) {
    case TextOpening::kInput:
      return OpenNamed(name, {GENERIC_READ, FILE_SHARE_READ}, OPEN_EXISTING, false);
    case TextOpening::kOutput:
      return OpenNamed(name, {GENERIC_WRITE, 0}, OPEN_ALWAYS, true);
    case TextOpening::kAppend:
      break;
  }
  int handle = OpenNamed(name, {GENERIC_WRITE, 0}, OPEN_EXISTING, false);
  if (handle != -1 &&
      !win32.SetFilePointerEx(IntToHandle(handle), LARGE_INTEGER{}, nullptr, FILE_END)) {
    SetIoError(LastDosCode());
    CloseHandleOf(handle, false);
  }
  return handle;
}

std::size_t ReadHostFile(int file, char* buffer, std::size_t count, bool& at_end, bool& failed) {
  DWORD error = ERROR_SUCCESS;
  const std::size_t got = ReadFully(file, buffer, count, at_end, error);
  failed = error != ERROR_SUCCESS;
  if (failed) SetIoError(DosCodeFromWin32Error(error, IoOperation::kRead));
  return got;
}

bool WriteHostFile(int file, const char* bytes, std::size_t count, bool report) {
  DWORD error = ERROR_SUCCESS;
  WriteFully(file, bytes, count, error);
  if (error == ERROR_SUCCESS || !report) return true;
  SetIoError(DosCodeFromWin32Error(error, IoOperation::kWrite));
  return false;
}

void CloseHostFile(int& file) {
  CloseHandleOf(file, true);
}

void ReleaseHostFile(int& file) {
  ReleaseHandle(file);
}

// --- Named operations ---

void EraseFile(std::string_view name) {
  if (IoErrorPending()) return;
  // Windows itself refuses a read-only file (5).
  if (!win32.DeleteFileW(WidePathFromName(name).c_str())) SetIoError(LastDosCode());
}

void RenameFile(std::string_view from, std::string_view to) {
  if (IoErrorPending()) return;
  // Without MOVEFILE_REPLACE_EXISTING an existing entry is never replaced, and
  // without MOVEFILE_COPY_ALLOWED another drive is refused (17).
  if (!win32.MoveFileExW(WidePathFromName(from).c_str(), WidePathFromName(to).c_str(), 0))
    SetIoError(LastDosCode());
}

void MakeDirectory(std::string_view name) {
  if (IoErrorPending()) return;
  if (!win32.CreateDirectoryW(WidePathFromName(name).c_str(), nullptr))
    SetIoError(LastDosCode(IoOperation::kDirectory));
}

void RemoveDirectory(std::string_view name) {
  if (IoErrorPending()) return;
  const std::string full = FullPathName(name);
  const std::string current = CurrentDirectoryPath();
  if (!full.empty() && SameIgnoringCase(full, current)) {
    SetIoError(kIoCurrentDirectory);
    return;
  }
  if (!win32.RemoveDirectoryW(WidePathFromName(name).c_str()))
    SetIoError(LastDosCode(IoOperation::kDirectory));
}

void ChangeDirectory(std::string_view name) {
  if (IoErrorPending() || name.empty()) return;
  if (!win32.SetCurrentDirectoryW(WidePathFromName(name).c_str()))
    SetIoError(LastDosCode(IoOperation::kDirectory));
}

namespace {

std::uint16_t LastSearchCode() {
  const std::uint16_t code = LastDosCode();
  return code == kIoFileNotFound ? std::uint16_t{kIoNoMoreFiles} : code;
}

}  // namespace

std::uint8_t GetFileAttributes(std::string_view name) {
  const DWORD attributes = win32.GetFileAttributesW(WidePathFromName(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    SetSearchStatus(LastSearchCode());
    return 0;
  }
  SetSearchStatus(kIoOk);
  return AttributesFromHostMode(attributes, {});
}

void SetFileAttributes(std::string_view name, std::uint8_t attributes) {
  const std::wstring path = WidePathFromName(name);
  const DWORD current = win32.GetFileAttributesW(path.c_str());
  if (current == INVALID_FILE_ATTRIBUTES) {
    SetSearchStatus(LastSearchCode());
    return;
  }
  // Read-only, hidden, system and archive are the host's own bits; a directory
  // stays a directory and no entry becomes one.
  constexpr DWORD kSettable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                              FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  DWORD wanted = (current & ~kSettable) | (attributes & kSettable);
  if ((wanted & ~FILE_ATTRIBUTE_DIRECTORY) == 0) wanted = FILE_ATTRIBUTE_NORMAL;
  if (wanted != current && !win32.SetFileAttributesW(path.c_str(), wanted)) {
    SetSearchStatus(LastSearchCode());
    return;
  }
  SetSearchStatus(kIoOk);
}

}  // namespace morvane

#include "file_access.h"

#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>

#include <algorithm>
#include <string>

#include "host_names.h"
#include "win32_error.h"

namespace morvane {
namespace {

std::uint8_t file_open_mode = kOpenReadWriteExclusive;

// ReadFile takes a 32-bit count.
constexpr std::size_t kLargestTransfer = 1u << 30;

}  // namespace

std::uint8_t FileOpenMode() {
  return file_open_mode;
}
void SetFileOpenMode(std::uint8_t mode) {
  file_open_mode = mode;
}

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

}  // namespace morvane

/*
 * Translates Win32 errors into the DOS-style codes that the pending I/O error and the search
 * status hold. The order of the tests decides the result: success, then critical errors, then the
 * failed operation, then low codes passed through, and last the table with device failure as its
 * fallback.
 */
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/keyed_table.h>

#include <algorithm>

#include "win32_calls.h"
#include "win32_error.h"

namespace morvane {
namespace {

struct Win32Code {
  unsigned long error;
  std::uint16_t code;
};

// Windows errors beyond the DOS codes (1 to 18) and the critical errors (19 to
// 31), which keep their numbers, in the DOS numbering, other than in a
// transfer; any other is a device failure.
// clang-format off
constexpr Win32Code kWin32Codes[] = {
    {ERROR_SHARING_VIOLATION, kIoAccessDenied},
    {ERROR_LOCK_VIOLATION, kIoAccessDenied},
    {ERROR_FILE_EXISTS, kIoAccessDenied},
    {ERROR_ALREADY_EXISTS, kIoAccessDenied},
    {ERROR_DIR_NOT_EMPTY, kIoAccessDenied},
    {ERROR_BUSY, kIoAccessDenied},
    {ERROR_PRIVILEGE_NOT_HELD, kIoAccessDenied},
    {ERROR_DELETE_PENDING, kIoAccessDenied},
    {ERROR_CANNOT_MAKE, kIoAccessDenied},
    {ERROR_INVALID_NAME, kIoPathNotFound},
    {ERROR_BAD_PATHNAME, kIoPathNotFound},
    {ERROR_FILENAME_EXCED_RANGE, kIoPathNotFound},
    {ERROR_DIRECTORY, kIoPathNotFound},
    {ERROR_BAD_NETPATH, kIoPathNotFound},
    {ERROR_BAD_NET_NAME, kIoPathNotFound},
    {ERROR_COMMITMENT_LIMIT, kIoInsufficientMemory},
    {ERROR_BAD_EXE_FORMAT, kIoInvalidFormat},
    {ERROR_EXE_MACHINE_TYPE_MISMATCH, kIoInvalidFormat},
    {ERROR_HANDLE_DISK_FULL, kIoWriteError},
    {ERROR_DISK_FULL, kIoWriteError},
    {ERROR_HANDLE_EOF, kIoReadError},
    {ERROR_NEGATIVE_SEEK, kIoSeekError},
    {ERROR_SEEK_ON_DEVICE, kIoSeekError},
};
// clang-format on
static_assert(KeysAreUnique(kWin32Codes, &Win32Code::error), "one code per Windows error");
// A row at 31 or below would never be looked up, because the earlier returns take all of those
// errors.
static_assert(std::ranges::all_of(kWin32Codes,
                                  [](const Win32Code& row) {
                                    return row.error > ERROR_GEN_FAILURE;
                                  }),
              "the codes up to the critical errors keep their numbers before the table");

}  // namespace

// The same error can give different codes: a sharing violation (32) is kIoAccessDenied from the
// table for kGeneral, but kIoReadError for kRead.
std::uint16_t DosCodeFromWin32Error(unsigned long error, IoOperation operation) {
  if (error == ERROR_SUCCESS) return kIoOk;
  // The critical errors keep their own numbers whatever failed.
  if (error >= ERROR_WRITE_PROTECT && error <= ERROR_GEN_FAILURE)
    return static_cast<std::uint16_t>(error - ERROR_WRITE_PROTECT + kIoWriteProtected);
  // Both transfer cases return here, so the table serves only general and directory operations.
  switch (operation) {
    case IoOperation::kRead:
      // A handle opened without read access fails ReadFile with access denied, hence "not open for
      // input" rather than a read error.
      return error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_HANDLE
                 ? std::uint16_t{kIoNotOpenForInput}
                 : std::uint16_t{kIoReadError};
    case IoOperation::kWrite:
      return error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_HANDLE
                 ? std::uint16_t{kIoNotOpenForOutput}
                 : std::uint16_t{kIoWriteError};
    case IoOperation::kDirectory:
      // Only this error is special for directories; the others go on to the common path.
      if (error == ERROR_FILE_NOT_FOUND) return kIoPathNotFound;
      break;
    case IoOperation::kGeneral:
      break;
  }
  // Only 1 to 18 can arrive here, as 0 has already returned; 17 stays 17.
  if (error <= ERROR_NO_MORE_FILES) return static_cast<std::uint16_t>(error);
  const Win32Code* row = FindRow(kWin32Codes, &Win32Code::error, error);
  return row ? row->code : std::uint16_t{kIoDeviceFailure};
}

// Must run straight after the failed call, before another Win32 call such as CloseHandle can
// replace the thread's last error.
std::uint16_t LastDosCode(IoOperation operation) {
  return DosCodeFromWin32Error(win32.GetLastError(), operation);
}

}  // namespace morvane

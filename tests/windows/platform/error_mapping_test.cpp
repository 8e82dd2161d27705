/*
 * Checks how Windows error codes turn into the DOS numbering that IoResult reports. One test feeds
 * pairs of error and operation straight to DosCodeFromWin32Error; the other replaces GetLastError
 * in the Win32 table and asks LastDosCode.
 */
#include <gtest/gtest.h>
#include <morvane/support/platform/io_error.h>

#include "win32_calls.h"
#include "win32_error.h"

namespace morvane {
namespace {

// One expected translation. The operation belongs to the input, since the same error can give
// different codes depending on what was being done.
struct MappingCase {
  DWORD error;
  IoOperation operation;
  std::uint16_t code;
};

// Access denied shows the role of the operation: 5 in general, 104 for a read, 105 for a write.
// Likewise a file not found is 2, but 3 when a directory was wanted. The critical errors move up
// by 131 instead: ERROR_CRC is 23 and gives 154, ERROR_GEN_FAILURE is 31 and gives 162.
TEST(Win32ErrorMapping, WindowsCodesInTheDosNumbering) {
  const MappingCase cases[] = {
      {ERROR_SUCCESS, IoOperation::kGeneral, 0},
      {ERROR_FILE_NOT_FOUND, IoOperation::kGeneral, 2},
      {ERROR_PATH_NOT_FOUND, IoOperation::kGeneral, 3},
      {ERROR_FILE_NOT_FOUND, IoOperation::kDirectory, 3},
      {ERROR_TOO_MANY_OPEN_FILES, IoOperation::kGeneral, 4},
      {ERROR_ACCESS_DENIED, IoOperation::kGeneral, 5},
      {ERROR_INVALID_HANDLE, IoOperation::kGeneral, 6},
      {ERROR_NOT_ENOUGH_MEMORY, IoOperation::kGeneral, 8},
      {ERROR_CURRENT_DIRECTORY, IoOperation::kGeneral, 16},
      {ERROR_NOT_SAME_DEVICE, IoOperation::kGeneral, 17},
      {ERROR_NO_MORE_FILES, IoOperation::kGeneral, 18},
      // The critical errors 19 to 31 become 150 to 162, whatever failed.
      {ERROR_WRITE_PROTECT, IoOperation::kWrite, 150},
      {ERROR_NOT_READY, IoOperation::kGeneral, 152},
      {ERROR_CRC, IoOperation::kRead, 154},
      {ERROR_SEEK, IoOperation::kRead, 156},
      {ERROR_READ_FAULT, IoOperation::kRead, 161},
      {ERROR_GEN_FAILURE, IoOperation::kGeneral, 162},
      // A sharing or lock violation is "access denied", as is an existing entry.
      {ERROR_SHARING_VIOLATION, IoOperation::kGeneral, 5},
      {ERROR_LOCK_VIOLATION, IoOperation::kRead, 100},
      {ERROR_LOCK_VIOLATION, IoOperation::kGeneral, 5},
      {ERROR_ALREADY_EXISTS, IoOperation::kGeneral, 5},
      {ERROR_FILE_EXISTS, IoOperation::kGeneral, 5},
      {ERROR_DIR_NOT_EMPTY, IoOperation::kDirectory, 5},
      {ERROR_BUSY, IoOperation::kGeneral, 5},
      {ERROR_PRIVILEGE_NOT_HELD, IoOperation::kGeneral, 5},
      {ERROR_DELETE_PENDING, IoOperation::kGeneral, 5},
      {ERROR_CANNOT_MAKE, IoOperation::kGeneral, 5},
      // Transfers.
      {ERROR_HANDLE_DISK_FULL, IoOperation::kWrite, 101},
      {ERROR_DISK_FULL, IoOperation::kWrite, 101},
      {ERROR_ACCESS_DENIED, IoOperation::kRead, 104},
      {ERROR_ACCESS_DENIED, IoOperation::kWrite, 105},
      {ERROR_NETNAME_DELETED, IoOperation::kRead, 100},
      // Names.
      {ERROR_INVALID_NAME, IoOperation::kGeneral, 3},
      {ERROR_BAD_NETPATH, IoOperation::kGeneral, 3},
      {ERROR_BAD_NET_NAME, IoOperation::kGeneral, 3},
      {ERROR_BAD_PATHNAME, IoOperation::kGeneral, 3},
      {ERROR_FILENAME_EXCED_RANGE, IoOperation::kGeneral, 3},
      {ERROR_DIRECTORY, IoOperation::kDirectory, 3},
      {ERROR_INVALID_DRIVE, IoOperation::kGeneral, 15},
      // Programs, memory, seeks and the end of a file.
      {ERROR_BAD_EXE_FORMAT, IoOperation::kGeneral, 11},
      {ERROR_EXE_MACHINE_TYPE_MISMATCH, IoOperation::kGeneral, 11},
      {ERROR_COMMITMENT_LIMIT, IoOperation::kGeneral, 8},
      {ERROR_NEGATIVE_SEEK, IoOperation::kGeneral, 156},
      {ERROR_SEEK_ON_DEVICE, IoOperation::kGeneral, 156},
      {ERROR_HANDLE_EOF, IoOperation::kGeneral, 100},
      {ERROR_NETNAME_DELETED, IoOperation::kGeneral, 162},
  };
  // EXPECT lets the loop run on after a mismatch, and the message names the pair, as the line
  // number is the same for all cases.
  for (const MappingCase& c : cases) {
    EXPECT_EQ(DosCodeFromWin32Error(c.error, c.operation), c.code)
        << "error " << c.error << ", operation " << static_cast<int>(c.operation);
  }
}

// The replacement returns its value without setting the thread's real last error. ERROR_NOT_READY
// is 21, so 152 (21 + 131) comes out only if LastDosCode asks through the table.
TEST(Win32ErrorMapping, LastErrorIsReadThroughTheTable) {
  ScopedWin32Call<&Win32Calls::GetLastError> last(+[]() -> DWORD { return ERROR_NOT_READY; });
  EXPECT_EQ(LastDosCode(), 152);
}

}  // namespace
}  // namespace morvane

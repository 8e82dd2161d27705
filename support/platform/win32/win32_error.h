#pragma once
// Win32 error codes in the system's DOS numbering: the one mapping of the
// Windows build.
#include <morvane/support/platform/io_error.h>

#include <cstdint>

namespace morvane {

// Codes 1 to 18 are the DOS codes themselves; 19 to 31 (the critical errors)
// become 150 to 162 for every operation; a sharing or lock violation and an
// existing entry are "access denied" (5). A failed transfer is otherwise a read
// (100) or write error (101).
std::uint16_t DosCodeFromWin32Error(unsigned long error,
                                    IoOperation operation = IoOperation::kGeneral);
// The same for the calling thread's last error.
std::uint16_t LastDosCode(IoOperation operation = IoOperation::kGeneral);

}  // namespace morvane
